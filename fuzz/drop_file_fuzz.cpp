// The drop-file reader on any bytes: it either refuses them with a DropFileError or gives a drop
// file whose every field is within bounds, with names free of control characters.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "hosts/door/drop_file.h"

using namespace kovra::platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    const DropFile drop = parseDropFile(bytes);
    FUZZ_EXPECT(drop.format == "DOOR32.SYS" || drop.format == "DOOR.SYS");
    FUZZ_EXPECT(drop.secondsLeft >= 0 && drop.secondsLeft <= kMaxSecondsLeft);
    FUZZ_EXPECT(drop.handle >= -1 && drop.handle <= 65535);
    FUZZ_EXPECT((drop.handle >= 0) ==
                (drop.format == "DOOR32.SYS" && drop.line != DoorLineKind::Local));
    FUZZ_EXPECT(drop.node >= 0 && drop.node <= 65535);
    for (const auto* name : {&drop.realName, &drop.alias}) {
      FUZZ_EXPECT(name->size() <= size);
      for (const char c : *name) FUZZ_EXPECT(static_cast<unsigned char>(c) >= 32 && c != 127);
    }
  } catch (const DropFileError&) {
  }
  return 0;
}
