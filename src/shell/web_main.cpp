// The page's entry: runs the program in the browser host, again and again as the visitor asks.
// The address gives the options: ?clock=YYYY-MM-DDTHH:MM:SS as --clock (the page itself reads
// ?mute).
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "hosts/host_choice.h"
#include "machine/clock.h"
#include "machine/machine.h"
#include "shell/shell.h"

namespace {

using namespace kovra::platform;

// Where the page keeps the visitor's files (in the browser's IndexedDB, mounted by the page).
constexpr char kFilesDirectory[] = "/kovra";

// The value of ?clock= in the page's address, or "".
// clang-format off
EM_JS(char*, kovra_clock_parameter, (), {
  const value = new URLSearchParams(location.search).get('clock') || "";
  const size = lengthBytesUTF8(value) + 1;
  const text = _malloc(size);
  stringToUTF8(value, text, size);
  return text;
});
// clang-format on

std::optional<CivilTime> clockFromAddress() {
  char* text = kovra_clock_parameter();
  const std::string value = text;
  std::free(text);
  if (value.empty()) return std::nullopt;
  const auto clock = parseClockOption(value);
  if (!clock) std::fprintf(stderr, "kovra: ignoring bad ?clock=%s\n", value.c_str());
  return clock;
}

void runOnce(const std::optional<CivilTime>& clock) {
  const std::unique_ptr<Host> host = choosePageHost();
  MachineOptions options;
  options.start = clock ? *clock : localTimeNow();
  options.directory = kFilesDirectory;
  Machine machine(*host, options);
  try {
    kovra::RunKovra(machine);
  } catch (const HostClosed&) {
    // The page never closes the run; nothing to do.
  }
  host->present(machine);
}

}  // namespace

int main() {
  const std::optional<CivilTime> clock = clockFromAddress();
  for (;;) {
    runOnce(clock);
    awaitPageRestart();
  }
}
