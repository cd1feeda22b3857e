#include "forms/general_form.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "forms/form_line.h"
#include "program/program.h"

namespace kovra {

namespace {

constexpr uint32_t paletteValue(int red, int green, int blue) {
  return uint32_t(red) + 256u * uint32_t(green) + 65536u * uint32_t(blue);
}

// One caption of the shared form: printed directly at (row, column) in its colour with a line
// end, or, with row 0, handed to FormLine (a markup line or the next line of the run).
struct Caption {
  int row, column, colour;
  std::string_view text;
};

constexpr Caption viaFormLine(std::string_view text) {
  return {0, 0, 0, text};
}

// "\xFA" is the placeholder dot; literals are split where a dot is followed by a hex digit.
constexpr std::array kBoardCaptions = {
    Caption{5, 53, 1, "BBS Information"},
    Caption{6, 43, 2, "If you don't run a BBS, enter"},
    Caption{7, 43, 3, "info for your \"Home BBS\"."},
    viaFormLine("~~08,43,05"),
    viaFormLine("BBS Name:"),
    viaFormLine("BBS Number:(\xFA\xFA\xFA)\xFA\xFA\xFA-\xFA\xFA\xFA\xFA             "),
    viaFormLine("Other nodes:"),
    viaFormLine("Affils:"),
    viaFormLine("Software:"
                "\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFAVer.\xFA"),
    viaFormLine("HD Space:\xFA\xFA\xFA\xFA\xFA\xFAMB   Speed:\xFA\xFA\xFA\xFA\xFA\xFA"),
};

constexpr std::string_view kBoardLine =
    "BBS 1:\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA "
    "#:(\xFA\xFA\xFA)\xFA\xFA\xFA-";
constexpr std::string_view kPersonLine =
    "Handle:\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA #:(\xFA\xFA\xFA)\xFA\xFA\xFA-";

constexpr std::array kAffiliationCaptions = {
    viaFormLine("~~16,43,02"),
    Caption{15, 53, 2, "*Affiliations*"},
    viaFormLine(kBoardLine),
    viaFormLine("BBS 2:\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA "
                "#:(\xFA\xFA\xFA)\xFA\xFA\xFA-"),
    viaFormLine("BBS 3:\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA "
                "#:(\xFA\xFA\xFA)\xFA\xFA\xFA-"),
    Caption{19, 49, 5, "*People that know you*"},
    viaFormLine("~~20,43,06"),
    viaFormLine(kPersonLine),
    viaFormLine(kPersonLine),
    viaFormLine(kPersonLine),
    Caption{24, 43, 2, "Why should you get in KoVRA?"},
    viaFormLine("~~25,43,02"),
    viaFormLine(":"),
    viaFormLine(":"),
    viaFormLine(":"),
    viaFormLine(":"),
    viaFormLine(":"),
};

constexpr std::array kPersonalCaptions = {
    Caption{5, 3, 1,
            "Handle:\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA"
            "\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA"},
    Caption{6, 3, 2,
            "Real Name:\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA"
            "\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA"},
    Caption{7, 3, 3,
            "Address:\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA"
            "\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA"},
    Caption{8, 3, 4,
            "City:\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA"
            "\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA"},
    Caption{9, 3, 5,
            "State/Country:\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA"
            "\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA"},
    Caption{10, 3, 6, "ZIP or Post. Code:\xFA\xFA\xFA\xFA\xFA-\xFA\xFA\xFA\xFA"},
    Caption{11, 3, 7, "Voice phone:   (\xFA\xFA\xFA)\xFA\xFA\xFA-\xFA\xFA\xFA\xFA"},
    Caption{12, 3, 8, "Data phone:    (\xFA\xFA\xFA)\xFA\xFA\xFA-\xFA\xFA\xFA\xFA"},
    Caption{13, 3, 7, "DOB:           \xFA\xFA/\xFA\xFA/19\xFA\xFA"},
};

template <size_t N>
void printCaptions(Program& program, const std::array<Caption, N>& captions) {
  auto& screen = program.pc.screen();
  for (const Caption& caption : captions) {
    if (caption.row == 0) {
      FormLine(program, caption.text);
      continue;
    }
    screen.setColor(caption.colour);
    screen.locate(caption.row, caption.column);
    screen.print(caption.text, true);
  }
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

  printCaptions(program, kBoardCaptions);
  printCaptions(program, kAffiliationCaptions);
  printCaptions(program, kPersonalCaptions);
}

}  // namespace kovra
