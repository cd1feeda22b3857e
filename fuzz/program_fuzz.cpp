// The whole program, headless, on any sequence of user actions: the input's bytes become keys,
// typed characters, clicks, pointer moves and waits (long enough for the heart monitor), run as a
// script from the disclaimer on. Nothing may crash, and the program must never stop polling the
// keyboard (the headless host's watchdog), whatever the order of the actions.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz_check.h"
#include "hosts/headless/script.h"
#include "machine/text_codec.h"
#include "shell/shell.h"

namespace {

namespace fs = std::filesystem;
using namespace kovra::platform;

constexpr const char* kKeys[32] = {
    "Enter", "Esc",  "Tab",       "Backspace", "Space",  "Up",     "Down",   "Left",
    "Right", "Home", "End",       "PgUp",      "PgDn",   "Ins",    "Del",    "F1",
    "F2",    "F10",  "Shift+Tab", "Ctrl+g",    "Ctrl+z", "Ctrl+j", "Ctrl+a", "Alt+x",
    "+",     "-",    "*",         ";",         "H",      "P",      "Q",      "x"};

class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool done() const { return at_ >= size_; }
  uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }

 private:
  const uint8_t* data_;
  size_t size_, at_ = 0;
};

std::string ScriptOf(const uint8_t* data, size_t size) {
  Bytes in(data, size);
  std::string script = "key Space\n";  // past the disclaimer: ESC there ends at once
  while (!in.done()) {
    const uint8_t op = in.next();
    switch (op % 12) {
      case 0:
      case 1:
      case 2:
      case 3:
        script += std::string("key ") + kKeys[in.next() % 32] + "\n";
        break;
      case 4: {
        const uint8_t code = uint8_t(32 + in.next() % 224);
        const char32_t shown = cp437ToUnicode(code);
        if (code != 127 && unicodeToCp437(shown) == code)
          script += "type " + encodeUtf8(shown) + "\n";
        break;
      }
      case 5:
      case 6: {
        const int x = in.next() * 640 / 256, y = in.next() * 480 / 256;
        script += "click " + std::to_string(x) + " " + std::to_string(y) +
                  (op % 12 == 6 ? " right\n" : "\n");
        break;
      }
      case 7: {
        const int x = in.next() * 640 / 256, y = in.next() * 480 / 256;
        script += "mouse " + std::to_string(x) + " " + std::to_string(y) + "\n";
        break;
      }
      case 8:
        script += "wait " + std::to_string(in.next() / 50.0) + "\n";
        break;
      case 9:
        script += "wait " + std::to_string(61 + in.next()) + "\n";
        break;
      default:
        script += op % 12 == 10 ? "key Enter\n" : "key Down\n";
        break;
    }
  }
  return script;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 200) return -1;  // long runs add little but time
  // A directory of its own, emptied for every run, so that each run starts alike.
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("kovra-program-fuzz-" + std::to_string(getpid()));
    fs::create_directories(d);
    return d;
  }();
  for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());

  HeadlessHost host(Script::parse(ScriptOf(data, size)));
  MachineOptions options;
  options.start = {1995, 2, 26, 12, 0, 0};
  options.directory = dir;
  Machine machine(host, options);
  try {
    kovra::RunKovra(machine);
  } catch (const HostAbort& stuck) {
    std::fprintf(stderr, "%s\n", stuck.what());
    FUZZ_EXPECT(!"the program stopped polling the keyboard");
  } catch (const HostClosed&) {
  }
  return 0;
}
