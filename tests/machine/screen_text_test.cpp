// Text output on the emulated screen: glyphs in each mode's font, cursor, wrap, scroll,
// viewport and reading characters back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/screen.h"
#include "support/screen_pixels.h"

namespace kovra::platform {
namespace {

using kovra::testing::rowText;

// The cell at row 1, column 1 as text art, '#' where the pixel is not attribute 0.
std::vector<std::string> firstCellArt(const Screen& screen) {
  // Pixels lie row after row, so pixel (x, y) is at y * width + x; a text mode row holds 720 of
  // them, a graphics row 640.
  const ModeGeometry& geo = screen.geometry();
  std::vector<std::string> art;
  for (int y = 0; y < geo.cellH; ++y) {
    std::string row;
    for (int x = 0; x < geo.cellW; ++x) row += screen.pixels()[y * geo.width + x] ? '#' : '.';
    art.push_back(row);
  }
  return art;
}

// The expected art has cellH strings of cellW characters: 16 of 9 in text mode, 16 of 8 on VGA and
// 14 of 8 on EGA.
struct GlyphCase {
  ScreenMode mode;
  std::vector<std::string> letterA;
};

class GlyphPlacement : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(GlyphPlacement, LetterAStandsWhereTheRomFontHasIt) {
  Screen screen;
  screen.setMode(GetParam().mode);
  screen.print("A", false);
  EXPECT_EQ(firstCellArt(screen), GetParam().letterA);
}

const std::vector<std::string> kVga8A = {
    "........", "........", "...#....", "..###...", ".##.##..", "##...##.", "##...##.", "#######.",
    "##...##.", "##...##.", "##...##.", "##...##.", "........", "........", "........", "........"};
// The ninth column stays blank because A is not one of the line graphics codes.
const std::vector<std::string> kVga9A = {".........", ".........", "...#.....", "..###....",
                                         ".##.##...", "##...##..", "##...##..", "#######..",
                                         "##...##..", "##...##..", "##...##..", "##...##..",
                                         ".........", ".........", ".........", "........."};
const std::vector<std::string> kEga8A = {"........", "........", "...#....", "..###...", ".##.##..",
                                         "##...##.", "##...##.", "#######.", "##...##.", "##...##.",
                                         "##...##.", "........", "........", "........"};

INSTANTIATE_TEST_SUITE_P(EachFont, GlyphPlacement,
                         ::testing::Values(GlyphCase{ScreenMode::Text80x25, kVga9A},
                                           GlyphCase{ScreenMode::Vga640x480, kVga8A},
                                           GlyphCase{ScreenMode::Ega640x350, kEga8A}));

TEST(TextModeFont, OnlyLineGraphicsRepeatTheirEighthColumnInTheNinth) {
  Screen screen;  // text mode: 7 on 0
  // Counts lit pixels in the ninth column of the line graphics, so the test cannot pass on glyphs
  // that are blank there.
  int repeated = 0;
  for (int code = 0; code < 256; ++code) {
    screen.locate(1, 1);
    screen.printChar(uint8_t(code));
    const bool lineGraphics = code >= 0xC0 && code <= 0xDF;
    for (int y = 0; y < 16; ++y) {
      const int eighth = screen.pixels()[y * 720 + 7], ninth = screen.pixels()[y * 720 + 8];
      EXPECT_EQ(ninth, lineGraphics ? eighth : 0) << "code " << code << " row " << y;
      repeated += lineGraphics && ninth != 0;
    }
  }
  EXPECT_GT(repeated, 0);
}

TEST(TextModeCells, KeepCodeAndColoursAndRenderPaletteIndices) {
  Screen screen;
  screen.setColor(14, 1);
  screen.print("\xDB", false);  // a full block: every pixel foreground
  screen.print(" ", false);
  EXPECT_EQ(screen.readChar(1, 1), 0xDB);
  EXPECT_EQ(screen.cellForeground(1, 1), 14);
  EXPECT_EQ(screen.cellForeground(1, 2), -1);
  EXPECT_EQ(screen.point(0, 0), -1);  // no drawing surface in text mode
  EXPECT_EQ(screen.pixels()[0], 14);
  // Pixel 8 is lit because 0xDB lies in 0xC0 to 0xDF and so repeats its eighth column.
  EXPECT_EQ(screen.pixels()[8], 14);
  EXPECT_EQ(screen.pixels()[9], 1);  // the blank shows its background
  EXPECT_EQ(screen.paletteEntry(1), (Rgb6{0, 0, 42}));
  EXPECT_EQ(screen.paletteEntry(14), (Rgb6{63, 63, 21}));
}

// gtest builds a new fixture for each test, so each one starts on a cleared VGA screen with the
// cursor at row 1, column 1.
class VgaText : public ::testing::Test {
 protected:
  void SetUp() override { screen.setMode(ScreenMode::Vga640x480); }
  Screen screen;
};

TEST_F(VgaText, PrintAdvancesAndLineEndGoesToTheNextRow) {
  screen.locate(3, 5);
  screen.print("AB", false);
  EXPECT_EQ(screen.cursorRow(), 3);
  EXPECT_EQ(screen.cursorCol(), 7);
  screen.print("C");
  EXPECT_EQ(screen.cursorRow(), 4);
  EXPECT_EQ(screen.cursorCol(), 1);
  EXPECT_EQ(rowText(screen, 3).substr(4, 3), "ABC");
}

// The cursor stays at column 80 after Y, with the wrap still pending. Z carries it out, landing in
// row 3, column 1 and leaving the cursor at column 2.
TEST_F(VgaText, ColumnEightyWrapsOnlyWhenTheNextCharacterComes) {
  screen.locate(2, 79);
  screen.print("XY", false);
  EXPECT_EQ(screen.cursorRow(), 2);
  EXPECT_EQ(screen.cursorCol(), 80);
  screen.print("Z", false);
  EXPECT_EQ(screen.readChar(2, 80), 'Y');
  EXPECT_EQ(screen.readChar(3, 1), 'Z');
  EXPECT_EQ(screen.cursorCol(), 2);
}

// The 80 characters fill row 2 and leave a wrap pending; the line end of print uses it up and goes
// to row 3, not row 4.
TEST_F(VgaText, LineEndRightAfterColumnEightyAddsNoRow) {
  screen.locate(2, 1);
  screen.print(std::string(80, 'x'));
  EXPECT_EQ(screen.cursorRow(), 3);
  EXPECT_EQ(screen.cursorCol(), 1);
}

TEST_F(VgaText, LineEndBelowTheViewportScrollsOnlyTheViewport) {
  screen.locate(1, 1);
  screen.print("title", false);
  screen.setViewport(2, 5);
  // Rows 2 to 5 take the first four lines. The line end after four scrolls once and the one after
  // five again, so three, four and five stand in rows 2 to 4 and row 5 is empty.
  for (const char* line : {"one", "two", "three", "four", "five"}) screen.print(line);
  EXPECT_EQ(rowText(screen, 1).substr(0, 5), "title");
  EXPECT_EQ(rowText(screen, 2).substr(0, 5), "three");
  EXPECT_EQ(rowText(screen, 4).substr(0, 5), "five ");
  EXPECT_EQ(rowText(screen, 5), std::string(80, ' '));
  EXPECT_EQ(screen.cursorRow(), 5);
  for (int x = 0; x < 640; ++x) ASSERT_EQ(screen.point(x, 4 * 16 + 15), 0);  // new row cleared
}

// Rows 3 and 4 cover pixel rows 32 to 63, so 31 and 64 must keep the fill colour.
TEST_F(VgaText, ClsClearsTheViewportToAttributeZeroAndHomes) {
  screen.fillBox(0, 0, 639, 479, 15);
  screen.setViewport(3, 4);
  screen.cls();
  EXPECT_EQ(screen.cursorRow(), 3);
  EXPECT_EQ(screen.cursorCol(), 1);
  EXPECT_EQ(screen.point(100, 2 * 16 - 1), 15);
  EXPECT_EQ(screen.point(100, 2 * 16), 0);
  EXPECT_EQ(screen.point(100, 4 * 16 - 1), 0);
  EXPECT_EQ(screen.point(100, 4 * 16), 15);
}

TEST_F(VgaText, PrintingPaintsTheWholeCellOverADrawing) {
  screen.fillBox(0, 0, 639, 479, 6);
  screen.setColor(9);
  screen.print("A", false);
  EXPECT_EQ(screen.point(0, 0), 0);  // an unlit pixel of the glyph
  EXPECT_EQ(screen.point(3, 2), 9);  // the apex of the A
  EXPECT_EQ(screen.point(8, 0), 6);  // the next cell is untouched
  EXPECT_EQ(screen.cellForeground(1, 1), 9);
}

TEST(TextModeScroll, NewRowTakesTheCurrentBackground) {
  Screen screen;
  screen.setColor(7, 1);
  screen.locate(25, 1);
  screen.print("bottom");
  EXPECT_EQ(rowText(screen, 24).substr(0, 6), "bottom");
  // Pixel 100 of the first pixel row of row 25, the row the scroll brought in.
  EXPECT_EQ(screen.pixels()[24 * 16 * 720 + 100], 1);
}

class GlyphReadBack : public ::testing::TestWithParam<ScreenMode> {};

TEST_P(GlyphReadBack, EveryCodeReadsBackAsItself) {
  Screen screen;
  screen.setMode(GetParam());
  screen.setColor(3);
  // 256 characters at 80 to a row end in row 4, so nothing scrolls; code 200 stands in row 3,
  // column 41.
  for (int code = 0; code < 256; ++code) screen.printChar(uint8_t(code));
  for (int code = 0; code < 256; ++code) {
    const int row = code / 80 + 1, col = code % 80 + 1;
    // These three codes leave a blank cell, so nothing tells them apart and they read as 32 with
    // no foreground.
    const bool blank = code == 0 || code == 32 || code == 255;
    EXPECT_EQ(screen.readChar(row, col), blank ? 32 : code) << code;
    EXPECT_EQ(screen.cellForeground(row, col), blank ? -1 : 3) << code;
  }
}

// matchChar tells a drawing, -1, from an empty cell, 32, while readChar gives 32 for both. One
// pixel in an unlit corner of the A is enough to break the match.
TEST_P(GlyphReadBack, ADrawingMatchesNoGlyph) {
  Screen screen;
  screen.setMode(GetParam());
  screen.print("A", false);
  screen.pset(0, 0, 4);
  EXPECT_EQ(screen.matchChar(1, 1), -1);
  EXPECT_EQ(screen.readChar(1, 1), 32);
  EXPECT_EQ(screen.matchChar(1, 2), 32);
}

INSTANTIATE_TEST_SUITE_P(BothGraphicsFonts, GlyphReadBack,
                         ::testing::Values(ScreenMode::Vga640x480, ScreenMode::Ega640x350));

}  // namespace
}  // namespace kovra::platform
