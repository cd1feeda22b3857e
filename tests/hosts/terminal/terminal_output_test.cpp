// The bytes the terminal host writes, played on a small terminal: the picture they show, and
// that only what changed is written, with few cursor moves and colour changes.
#include "hosts/terminal/terminal_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hosts/terminal/terminal_cells.h"
#include "hosts/terminal/terminal_picture.h"
#include "machine/screen.h"
#include "support/vt_screen.h"

namespace kovra::platform {
namespace {

using testing::VtScreen;

constexpr int kCols = 80, kRows = 25;

// The part of an SGR colour that follows 38; or 48; for a 24-bit colour: 0xFFFF55 gives
// "2;255;255;85". The top byte is not masked, so the value must not exceed 0xFFFFFF.
std::string TrueColour(uint32_t rgb) {
  return "2;" + std::to_string(rgb >> 16) + ";" + std::to_string(rgb >> 8 & 255) + ";" +
         std::to_string(rgb & 255);
}

// The search goes on one character after each hit, so overlapping matches count separately.
size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The wanted cells, the writer that remembers what it has sent, and a small terminal that plays
// the bytes. A test edits the cells, calls update() and then compares the terminal with the cells.
class Output : public ::testing::Test {
 protected:
  Output() : cells(size_t(kCols * kRows), TermCell{U' ', 0x000000, 0x000000, false}) {}
  // Rows and columns count from 1 as in cursor addressing: (1, 1) is index 0, (2, 1) is 80 and
  // (25, 80) is 1999. Nothing checks the range.
  TermCell& at(int row, int col) { return cells[size_t((row - 1) * kCols + (col - 1))]; }
  // The bytes must be played each time, because the next update holds only the differences from
  // this one.
  std::string update() {
    const std::string bytes = output.update(cells, kCols, kRows);
    vt.play(bytes);
    return bytes;
  }
  // The terminal shows every cell as wanted: glyph, and the colours that can be seen.
  void expectShown() {
    for (int row = 1; row <= kRows; ++row) {
      for (int col = 1; col <= kCols; ++col) {
        const TermCell& want = at(row, col);
        const auto& shown = vt.at(row, col);
        // A failed ASSERT leaves only this helper, which is enough to stop after the first wrong
        // cell and not report up to 2000 of them.
        ASSERT_EQ(shown.glyph, want.glyph) << row << "," << col;
        // A full block covers its background and a blank shows no foreground, so the writer may
        // leave those colours as they are and they are not compared.
        if (want.glyph != U'\u2588') {
          ASSERT_EQ(shown.bg, TrueColour(want.bg)) << row << "," << col;
        }
        if (want.glyph != U' ') {
          ASSERT_EQ(shown.fg, TrueColour(want.fg)) << row << "," << col;
        }
      }
    }
  }
  // Text that runs past column 80 would go on in the next row, since the cells lie in one array.
  void write(int row, int col, const std::u32string& text, uint32_t fg, uint32_t bg) {
    for (size_t i = 0; i < text.size(); ++i) at(row, col + int(i)) = {text[i], fg, bg, false};
  }

  TerminalOutput output{ColourDepth::TrueColour};
  std::vector<TermCell> cells;
  VtScreen vt{kCols, kRows};
};

TEST_F(Output, TheFirstPictureClearsTheTerminalAndShowsEveryCell) {
  for (int row = 1; row <= kRows; ++row) write(row, 1, U"row", 0xFFFF55, 0x0000AA);
  write(12, 30, U"\u2554\u2550\u2557 KoVRA", 0xFFFFFF, 0xAA0000);
  at(25, 80) = {U'\u2588', 0x55FF55, 0x123456, false};
  const std::string bytes = update();
  // Searching backwards from position 0 can match only at the start, so this asks whether the
  // bytes begin with the reset and the clearing.
  EXPECT_EQ(bytes.rfind("\x1b[0m\x1b[2J", 0), 0u);
  expectShown();
  EXPECT_EQ(vt.strayControls, 0);
}

TEST_F(Output, NothingChangedWritesNothing) {
  write(3, 3, U"same", 0xFFFFFF, 0x000000);
  update();
  EXPECT_EQ(update(), "");
}

TEST_F(Output, OneChangedCellWritesOneCharacterAndOneMove) {
  write(10, 1, U"Handle:", 0xAAAAAA, 0x000000);
  update();
  at(10, 40) = {U'X', 0xAAAAAA, 0x000000, false};
  const std::string bytes = update();
  // No colour is sent: the grey on black of "Handle:" is still in force, because the blanks
  // written after it needed no other foreground.
  EXPECT_EQ(bytes, "\x1b[10;40HX");
  expectShown();
}

TEST_F(Output, ARunOfChangesNeedsOneCursorMove) {
  // The first picture is sent before counting, so that its own cursor moves and full redraw stay
  // out of the result.
  update();
  const int movesBefore = vt.cursorMoves;
  write(5, 10, U"Zorro", 0xFFFFFF, 0x000000);
  update();
  EXPECT_EQ(vt.cursorMoves - movesBefore, 1);
  expectShown();
}

TEST_F(Output, AShortGapIsWrittenOverRatherThanSkipped) {
  update();
  at(5, 10) = {U'a', 0xFFFFFF, 0x000000, false};
  at(5, 12) = {U'b', 0xFFFFFF, 0x000000, false};
  const std::string bytes = update();
  // The unchanged blank between the two letters is sent again, as one byte costs less than a
  // cursor move. Only the foreground is set because the background is black already.
  EXPECT_EQ(bytes, "\x1b[5;10H\x1b[38;2;255;255;255ma b");
  expectShown();
}

TEST_F(Output, ALongGapOnTheRowIsSkippedWithAForwardMove) {
  update();
  at(5, 10) = {U'a', 0xFFFFFF, 0x000000, false};
  at(5, 40) = {U'b', 0xFFFFFF, 0x000000, false};
  const std::string bytes = update();
  // Writing the a in column 10 leaves the cursor in column 11, and 29 columns forward is column
  // 40.
  EXPECT_NE(bytes.find("a\x1b[29Cb"), std::string::npos) << bytes;
  expectShown();
}

TEST_F(Output, ColoursChangeOnlyWhenTheyDiffer) {
  update();
  write(7, 1, U"abc", 0x00AA00, 0x000000);
  write(8, 1, U"def", 0x00AA00, 0x000000);
  const std::string bytes = update();
  // Each colour change ends in m and none of the letters written is an m, so the count is the
  // number of colour changes: one for both rows.
  EXPECT_EQ(Count(bytes, "m"), 1u) << bytes;
  expectShown();
}

TEST_F(Output, ABlankNeedsNoForegroundAndAFullBlockNoBackground) {
  write(2, 1, U"x", 0x112233, 0x000000);
  update();
  at(2, 2) = {U' ', 0xABCDEF, 0x000000, false};  // looks as it did: nothing to write
  EXPECT_EQ(update(), "");
  at(2, 3) = {U'\u2588', 0x112233, 0x445566, false};  // the foreground already in force
  EXPECT_EQ(update(), "\x1b[2;3H\xE2\x96\x88");
}

TEST_F(Output, ABlockApproximationIsWrittenInTheFormThatKeepsTheColours) {
  update();
  // Upper half red over blue, twice: the second as the lower half blue under red.
  at(4, 1) = {U'\u2580', 0xFF0000, 0x0000FF, true};
  // Both cells look the same, red above blue, with glyph and colours swapped. As they are marked
  // as blocks, the writer may turn one into the other's form and colour both with a single
  // sequence.
  at(4, 2) = {U'\u2584', 0x0000FF, 0xFF0000, true};
  const std::string bytes = update();
  EXPECT_EQ(Count(bytes, "m"), 1u) << bytes;
  for (int col : {1, 2}) {
    const auto& cell = vt.at(4, col);
    // Either form is accepted: with the upper half block the foreground is the top colour, with
    // the lower half block the background is.
    const bool upper = cell.glyph == U'\u2580';
    ASSERT_TRUE(upper || cell.glyph == U'\u2584');
    EXPECT_EQ(upper ? cell.fg : cell.bg, TrueColour(0xFF0000)) << col;
    EXPECT_EQ(upper ? cell.bg : cell.fg, TrueColour(0x0000FF)) << col;
  }
}

TEST_F(Output, ANewSizeClearsAndRedrawsEverything) {
  write(1, 1, U"menu", 0xFFFFFF, 0x000000);
  update();
  std::vector<TermCell> taller(size_t(kCols * 30), TermCell{U'.', 0xFFFFFF, 0x000000, false});
  const std::string bytes = output.update(taller, kCols, 30);
  EXPECT_EQ(bytes.rfind("\x1b[0m\x1b[2J", 0), 0u);
  // No escape sequence contains a full stop, so the count is the number of cells written, 80 x 30
  // = 2400.
  EXPECT_EQ(Count(bytes, "."), size_t(kCols * 30));
}

TEST_F(Output, AfterInvalidateEveryCellIsWrittenAgain) {
  write(1, 1, U"menu", 0xFFFFFF, 0x000000);
  update();
  output.invalidate();
  // A terminal that has seen nothing shows the text only if the unchanged cells are sent as well.
  // The fixture's own terminal would show it either way.
  VtScreen fresh(kCols, kRows);
  fresh.play(output.update(cells, kCols, kRows));
  EXPECT_EQ(fresh.row(1).substr(0, 4), U"menu");
}

// A null pointer stands for an unset variable. Unknown values and the empty string get the 256
// colours.
TEST(OutputColours, TrueColourWhereCOLORTERMSaysSoElseThe256Palette) {
  EXPECT_EQ(colourDepthFor("truecolor"), ColourDepth::TrueColour);
  EXPECT_EQ(colourDepthFor("24bit"), ColourDepth::TrueColour);
  EXPECT_EQ(colourDepthFor(nullptr), ColourDepth::Palette256);
  EXPECT_EQ(colourDepthFor(""), ColourDepth::Palette256);
  EXPECT_EQ(colourDepthFor("yes"), ColourDepth::Palette256);
}

// DAC values run from 0 to 63 and are scaled to 0 to 255, so 42 becomes 170 (0xAA) and 21 becomes
// 85 (0x55). In the palette, 170, 85, 0 is nearest to levels 3, 1, 0 of the colour cube: 16 + 36 x
// 3 + 6 x 1 + 0 = 130. The grey 85 is closer to the grey ramp's 88, index 240, than to the cube's
// 95.
TEST(OutputColours, DacColoursInEitherDepth) {
  const TerminalOutput exact(ColourDepth::TrueColour), palette(ColourDepth::Palette256);
  struct Case {
    Rgb6 dac;
    uint32_t rgb, index;
  };
  const Case cases[] = {
      {{63, 0, 0}, 0xFF0000, 196},  {{0, 0, 0}, 0x000000, 16},     {{63, 63, 63}, 0xFFFFFF, 231},
      {{0, 0, 42}, 0x0000AA, 19},   {{63, 63, 21}, 0xFFFF55, 227}, {{21, 21, 21}, 0x555555, 240},
      {{42, 21, 0}, 0xAA5500, 130},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(exact.colourOf(c.dac), c.rgb);
    EXPECT_EQ(palette.colourOf(c.dac), c.index)
        << int(c.dac.r) << "," << int(c.dac.g) << "," << int(c.dac.b);
  }
  TerminalOutput out(ColourDepth::Palette256);
  // In this depth a cell's colours are palette indices, not RGB values. Four equal cells share one
  // colour sequence.
  std::vector<TermCell> cells(4, TermCell{U'A', 196, 16, false});
  EXPECT_NE(out.update(cells, 4, 1).find("\x1b[38;5;196;48;5;16mAAAA"), std::string::npos);
}

// --- the screen as terminal cells ------------------------------------------------------------

class Picture : public ::testing::Test {
 protected:
  // In this mode a character cell is 8 x 16 pixels, so the screen is 80 x 30 cells, the size given
  // to the terminal below.
  Picture() { screen.setMode(ScreenMode::Vga640x480); }
  std::string draw() {
    const std::string bytes = picture.draw(screen);
    vt.play(bytes);
    return bytes;
  }
  Screen screen;
  TerminalPicture picture{ColourDepth::TrueColour};
  VtScreen vt{80, 30};
};

TEST_F(Picture, ShowsTheTextOfTheScreenAndThenOnlyWhatChanged) {
  screen.setColor(15);
  screen.locate(5, 3);
  screen.print("Handle:", false);
  EXPECT_TRUE(picture.pending(screen));
  draw();
  // Drawing settles the picture: pending() stays false until the screen would look different on
  // the terminal.
  EXPECT_FALSE(picture.pending(screen));
  EXPECT_EQ(vt.row(5).substr(0, 12), U"  Handle:   ");
  EXPECT_EQ(vt.at(5, 3).fg, TrueColour(0xFFFFFF));

  screen.print("Z", false);
  EXPECT_TRUE(picture.pending(screen));
  // "Handle:" fills columns 3 to 9, so the next print lands in column 10. White is still in force
  // and is not sent again.
  EXPECT_EQ(draw(), "\x1b[5;10HZ");
  EXPECT_EQ(vt.row(5).substr(0, 12), U"  Handle:Z  ");
}

// The heart monitor reprints its clock on every pass: drawing what is already there asks for
// no picture and sends nothing.
TEST_F(Picture, DrawingWhatIsAlreadyThereAsksForNoPicture) {
  screen.setColor(15);
  screen.locate(25, 70);
  screen.print("12:00:00", false);
  // This pixel is at offset (4, 8) in the cell at row 13, column 13, the first pixel of its bottom
  // right quadrant.
  screen.pset(100, 200, 9);
  draw();
  screen.locate(25, 70);
  screen.print("12:00:00", false);
  screen.pset(100, 200, 9);
  EXPECT_FALSE(picture.pending(screen));
  EXPECT_EQ(draw(), "");
  screen.pset(101, 200, 9);  // a second pixel in the same quadrant: the cell looks the same
  EXPECT_FALSE(picture.pending(screen));
  // The clock text starts in column 70, so column 77 is its last digit, and that digit alone is
  // sent.
  screen.locate(25, 77);
  screen.print("1", false);
  EXPECT_TRUE(picture.pending(screen));
  EXPECT_EQ(draw(), "\x1b[25;77H1");
}

// Pictures made of the changed cells alone add up to what one picture of the final screen
// shows on a fresh terminal.
TEST_F(Picture, PicturesOfTheChangesAddUpToAFreshPictureOfTheScreen) {
  // The remainders keep the shapes' centres and end points on the screen and the colours between 1
  // and 15. The steps differ, so shapes and text keep crossing cells drawn earlier.
  for (int i = 0; i < 60; ++i) {
    screen.circle(37 * i % 640, 91 * i % 480, i % 9 + 1, i % 15 + 1);
    screen.line(13 * i % 640, 7 * i % 480, 29 * i % 640, 43 * i % 480, i % 7 + 8);
    screen.locate(i % 30 + 1, i % 70 + 1);
    screen.setColor(i % 15 + 1);
    screen.print("kovra", false);
    // A picture every fourth step leaves several changes to be gathered into each one, and old
    // content to be overwritten between them.
    if (i % 4 == 0) draw();
  }
  draw();
  Screen copy = screen;
  TerminalPicture fresh(ColourDepth::TrueColour);
  VtScreen freshVt(80, 30);
  freshVt.play(fresh.draw(copy));
  for (int row = 1; row <= 30; ++row) {
    // Glyphs are compared first, so below the fresh terminal's glyph stands for both.
    ASSERT_EQ(vt.row(row), freshVt.row(row)) << "row " << row;
    for (int col = 1; col <= 80; ++col) {
      // A blank's foreground and a full block's background are never seen.
      const char32_t glyph = freshVt.at(row, col).glyph;
      const std::string where = std::to_string(row) + ", " + std::to_string(col);
      if (glyph != U' ') {
        ASSERT_EQ(vt.at(row, col).fg, freshVt.at(row, col).fg) << where;
      }
      if (glyph != U'\u2588') {
        ASSERT_EQ(vt.at(row, col).bg, freshVt.at(row, col).bg) << where;
      }
    }
  }
}

TEST_F(Picture, APaletteChangeRewritesOnlyTheCellsOfThatColour) {
  screen.setColor(9);
  screen.locate(2, 1);
  screen.print("pulse", false);
  screen.setColor(7);
  screen.locate(3, 1);
  screen.print("still", false);
  draw();
  // The value packs red + 256 x green + 65536 x blue, each up to 63, so 63 is full red. No pixel
  // changes, yet the cells drawn in colour 9 have to be sent again.
  screen.setPalette(9, 63);  // bright red
  EXPECT_TRUE(picture.pending(screen));
  const std::string bytes = draw();
  EXPECT_EQ(Count(bytes, "pulse"), 1u);
  EXPECT_EQ(Count(bytes, "still"), 0u);
  EXPECT_EQ(vt.at(2, 1).fg, TrueColour(0xFF0000));
}

TEST_F(Picture, APaletteWriteOfTheSameValueShowsNothingNew) {
  draw();
  // Packs the entry's present components back into the same form, so the write changes nothing.
  screen.setPalette(9, screen.paletteEntry(9).r + 256u * screen.paletteEntry(9).g +
                           65536u * screen.paletteEntry(9).b);
  EXPECT_FALSE(picture.pending(screen));
}

TEST_F(Picture, AModeSwitchRedrawsTheWholeTerminal) {
  draw();
  screen.setMode(ScreenMode::Text80x25);
  screen.print("C:\\>", false);
  const std::string bytes = draw();
  // A mode switch starts over with the clearing prefix, so nothing of the graphics picture stays
  // around the new text.
  EXPECT_EQ(bytes.rfind("\x1b[0m\x1b[2J", 0), 0u);
  EXPECT_EQ(vt.row(1).substr(0, 4), U"C:\\>");
}

TEST_F(Picture, DrawnGraphicsShowAsBlockElements) {
  screen.fillBox(0, 0, 639, 479, 1);
  screen.fillBox(100, 96, 299, 103, 14);  // a bar over the top half of a row of cells
  draw();
  // The bar starts at x = 100, inside column 13, so a cell further right is taken, which it covers
  // from side to side.
  const auto& cell = vt.at(7, 15);  // pixels 112-119 by 96-111
  // Both half blocks can show yellow above blue, depending on which colour is the foreground.
  EXPECT_TRUE(cell.glyph == U'\u2580' || cell.glyph == U'\u2584');
}

}  // namespace
}  // namespace kovra::platform

namespace kovra::platform {
namespace {

// --- a board caller's terminal: code page 437 and 16 colours -----------------------------------

TEST(BoardTerminal, PaletteColoursBecomeTheNearestOfTheSixteen) {
  const TerminalOutput out(ColourDepth::Ansi16, Charset::Cp437);
  struct Case {
    Rgb6 dac;
    uint32_t colour;
  };
  const Case cases[] = {
      {{0, 0, 0}, 0},  {{0, 0, 42}, 1},  {{42, 21, 0}, 6},   {{21, 21, 21}, 8}, {{63, 63, 63}, 15},
      {{63, 0, 0}, 4}, {{40, 40, 0}, 6}, {{60, 60, 25}, 14}, {{6, 0, 0}, 0},    {{48, 0, 0}, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(out.colourOf(c.dac), c.colour)
        << int(c.dac.r) << "," << int(c.dac.g) << "," << int(c.dac.b);
  }
}

struct BoardCase {
  const char* what;
  std::vector<TermCell> cells;  // one row
  std::string bytes;            // after the clearing prefix
};

// SGR numbers colours with red and blue the other way round, so attribute 1 is 34 and 14 is bold
// with 33. Going from bright to dark takes a reset, which also clears the background, so 40 is
// sent again. Only the foreground can be bright: blanks and half blocks are redrawn to put the
// bright colour in front, and text falls back to the dark background, 15 to 7. The heart becomes
// an asterisk because its own code, 3, is a control character.
TEST(BoardTerminal, CellsAreCodePage437BytesInSgrColoursWithBoldForTheBrightEight) {
  const std::vector<BoardCase> table = {
      {"text in a dark and a bright colour, back to dark through a reset",
       {{U'A', 2, 0, false}, {U'B', 14, 0, false}, {U'C', 1, 0, false}},
       "\x1b[32;40mA\x1b[1;33mB\x1b[0;34;40mC"},
      {"code page 437 characters are their own bytes",
       {{U'\u2554', 7, 1, false}, {U'\u00B7', 7, 1, false}, {U'\u2665', 7, 1, false}},
       "\x1b[37;44m\xc9\xfa*"},
      {"a bright background is shown by a full block in bold",
       {{U' ', 7, 15, false}},
       "\x1b[1;37m\xdb"},
      {"a half block keeps a bright colour in front",
       {{U'\u2580', 1, 14, true}},
       "\x1b[1;33;44m\xdc"},
      {"text on a bright background gets its dark half", {{U'x', 0, 15, false}}, "\x1b[30;47mx"},
  };
  for (const BoardCase& c : table) {
    SCOPED_TRACE(c.what);
    // A new writer for each row of the table starts with no colours in force, so the expected
    // bytes do not depend on the rows before.
    TerminalOutput out(ColourDepth::Ansi16, Charset::Cp437);
    const std::string bytes = out.update(c.cells, int(c.cells.size()), 1);
    EXPECT_EQ(bytes, "\x1b[0m\x1b[2J\x1b[H" + c.bytes);
  }
}

TEST(BoardTerminal, DrawnGraphicsUseOnlyTheBlocksOfCodePage437) {
  Screen screen;
  screen.setMode(ScreenMode::Vga640x480);
  // Quarter cells in every corner pattern, each of which has no code page 437 character.
  for (int pattern = 1; pattern < 15; ++pattern) {
    // Pattern n fills the cell in column n + 1 of the first row, with bits 1, 2, 4 and 8 for top
    // left, top right, bottom left and bottom right.
    const int x = pattern * 8, y = 0;
    if (pattern & 1) screen.fillBox(x, y, x + 3, y + 7, 14);
    if (pattern & 2) screen.fillBox(x + 4, y, x + 7, y + 7, 14);
    if (pattern & 4) screen.fillBox(x, y + 8, x + 3, y + 15, 14);
    if (pattern & 8) screen.fillBox(x + 4, y + 8, x + 7, y + 15, 14);
  }
  TerminalPicture picture(ColourDepth::Ansi16, Charset::Cp437);
  const std::string bytes = picture.draw(screen);
  for (const char c : bytes) {
    // Where char is signed, 0xDB would be negative and pass as below 0x80, and the check would
    // skip the very bytes it is for.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) continue;
    // These are the full block and the lower, left, right and upper halves. Quarter and diagonal
    // patterns have to be shown by one of them or by plain characters.
    EXPECT_TRUE(byte == 0xDB || byte == 0xDC || byte == 0xDD || byte == 0xDE || byte == 0xDF)
        << int(byte);
  }
  EXPECT_EQ(Count(bytes, "\x1b[38;"), 0u);  // no 256- or 24-bit colours
}

}  // namespace
}  // namespace kovra::platform
