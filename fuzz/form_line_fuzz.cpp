// The form screens' caption markup, one string a line, on the 640 x 480 screen: run starts
// ("~~RR,CC,NN"), caption lines and highlighted lines (a leading ESC) in any order. Nothing may
// crash, every caption line is padded to its width, and the cursor stays on the screen.
#include <cstddef>
#include <cstdint>

#include "forms/form_line.h"
#include "fuzz_check.h"
#include "fuzz_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kovra;
  // One machine for every input; each input starts on a cleared screen with a fresh run.
  static fuzz::FuzzProgram rig;
  auto& screen = rig.machine.screen();
  screen.setMode(platform::ScreenMode::Vga640x480);
  rig.program.formLine = {};
  const FormLineState& state = rig.program.formLine;
  for (std::string_view text : fuzz::Lines(data, size)) {
    const bool startsRun = text.substr(0, 2) == "~~";
    const int row = state.row;
    FormLine(rig.program.pc.screen(), rig.program.formLine, text);
    if (!startsRun) {
      FUZZ_EXPECT(state.row == row + 1);
      FUZZ_EXPECT(state.highlight == 0);
      FUZZ_EXPECT(int(state.lineBuffer.size()) >= state.width);
    }
    FUZZ_EXPECT(screen.cursorRow() >= 1 && screen.cursorRow() <= 30);
    FUZZ_EXPECT(screen.cursorCol() >= 1 && screen.cursorCol() <= 80);
  }
  CenterText(rig.program.pc.screen(), state.lineBuffer);
  FUZZ_EXPECT(screen.cursorCol() >= 1 && screen.cursorCol() <= 80);
  return 0;
}
