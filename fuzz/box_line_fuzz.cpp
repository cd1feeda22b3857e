// The about box's markup, one string a line, drawn in turn on the text screen with one box
// state: no markup may crash the drawer, move the cursor for good or leave the text mode.
#include <cstddef>
#include <cstdint>

#include "fuzz_check.h"
#include "fuzz_lines.h"
#include "help/box_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kovra;
  // One machine for every input; each input starts on a cleared text screen with a fresh box.
  static fuzz::FuzzProgram rig;
  auto& screen = rig.machine.screen();
  screen.setMode(platform::ScreenMode::Text80x25);
  rig.program.boxState = {};
  screen.locate(12, 33);
  for (std::string_view markup : fuzz::Lines(data, size)) {
    const int row = screen.cursorRow(), col = screen.cursorCol();
    BoxLine(rig.program.pc.screen(), rig.program.boxState, markup);
    FUZZ_EXPECT(screen.cursorRow() == row && screen.cursorCol() == col);
    FUZZ_EXPECT(screen.mode() == platform::ScreenMode::Text80x25);
    FUZZ_EXPECT(screen.foreground() == 0);
  }
  return 0;
}
