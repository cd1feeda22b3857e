#include "forms/general_form.h"

#include <cstdint>

#include "forms/form_captions.h"
#include "forms/form_line.h"
#include "program/program.h"

namespace kovra {

namespace {

constexpr uint32_t paletteValue(int red, int green, int blue) {
  return uint32_t(red) + 256u * uint32_t(green) + 65536u * uint32_t(blue);
}

void setFormPalette(platform::Screen& screen) {
  for (int shade = 1; shade <= 8; ++shade)
    screen.setPalette(shade, paletteValue(20 + 4 * shade, 0, 48));
  screen.setPalette(9, paletteValue(40, 40, 0));
}

// Eight passes from the outside in, shading from attribute 0 to 7: the outer frame, the top band
// with the title box standing on it, the dividers, and a fill of the band around the title box.
void drawFrame(platform::Screen& screen) {
  for (int i = 8; i >= 1; --i) {
    const int colour = 8 - i;
    screen.box(i, i, i + 632, i + 472, colour);
    screen.box(i, i, i + 632, i + 49, colour);
    screen.box(i + 224, i + 8, i + 408, i + 49, colour);
    screen.line(i + 320, i + 50, i + 320, i + 472, colour);
    screen.line(i + 320, i + 352, i + 632, i + 352, colour);
    screen.line(i, i + 208, i + 632, i + 208, colour);
    screen.floodFill(i + 1, i + 1, colour, colour);
  }
}

// Rows 29 and 30 of the left half: eight bars, each narrower and lower than the last, shading
// from attribute 7 at both ends to black in the middle.
void drawBottomBands(platform::Screen& screen) {
  screen.line(1, 448, 320, 448, 7);
  for (int n = 1; n <= 8; ++n) {
    screen.fillBox((n - 1) * 18 + 1, 448 + n, 320 - (n - 1) * 18, 471 + n, 8 - n);
  }
}

}  // namespace

void PrintCaptions(Program& program, std::span<const Caption> captions) {
  auto& screen = program.pc.screen();
  for (const Caption& caption : captions) {
    if (caption.row == 0) {
      FormLine(program.pc.screen(), program.formLine, caption.text);
      continue;
    }
    screen.setColor(caption.colour);
    screen.locate(caption.row, caption.column);
    screen.print(caption.text, true);
  }
}

void DrawGeneralForm(Program& program) {
  auto& pc = program.pc;
  auto& screen = pc.screen();
  screen.keyLabelsOff();
  screen.setMode(platform::ScreenMode::Vga640x480);
  screen.setPalette(0, paletteValue(0, 0, 0));
  screen.setPalette(15, paletteValue(0, 63, 0));
  pc.mouseHide();
  screen.cls();
  setFormPalette(screen);
  drawFrame(screen);
  drawBottomBands(screen);

  screen.setColor(1);
  screen.locate(30, 19);
  screen.print("v1.7", false);

  screen.setColor(1);
  screen.locate(2, 1);
  pc.mouseReset();
  CenterText(program.pc.screen(), "\xFA\xF9KoVRA Application\xF9\xFA");

  PrintCaptions(program, BoardCaptions());
  PrintCaptions(program, AffiliationCaptions());
  PrintCaptions(program, PersonalCaptions());
}

}  // namespace kovra
