// Cells of known pixels as the terminal shows them: characters in their colours, and everything
// else as the block element and two colours closest to its pixels.
#include "hosts/terminal/terminal_cells.h"

#include <gtest/gtest.h>

#include <array>

#include "machine/screen.h"

namespace kovra::platform {
namespace {

// The colour a block look shows in each quadrant: top left, top right, bottom left, bottom right.
std::array<int, 4> QuadrantColours(const CellLook& look) {
  const int pattern = quadrantPattern(look.glyph);
  EXPECT_GE(pattern, 0) << "not a block element: U+" << std::hex << uint32_t(look.glyph);
  std::array<int, 4> colours{};
  for (int q = 0; q < 4; ++q) colours[size_t(q)] = (pattern >> q) & 1 ? look.fg : look.bg;
  return colours;
}

class GraphicsCell : public ::testing::Test {
 protected:
  GraphicsCell() { screen.setMode(ScreenMode::Vga640x480); }
  // The pixel box of text cell (5, 11), 8 x 16 pixels, corners included.
  void fill(int x0, int y0, int x1, int y1, int colour) {
    screen.fillBox(kX + x0, kY + y0, kX + x1, kY + y1, colour);
  }
  CellLook look() const { return lookOfCell(screen, 5, 11); }

  static constexpr int kX = 80, kY = 64;
  Screen screen;
};

TEST_F(GraphicsCell, APrintedCharacterIsThatCharacterInItsColourOnAttributeZero) {
  screen.locate(5, 11);
  screen.setColor(14);
  screen.print("A", false);
  EXPECT_EQ(look(), (CellLook{U'A', 14, 0, false}));
}

TEST_F(GraphicsCell, ABoxCharacterIsShownAsItsUnicodeForm) {
  screen.locate(5, 11);
  screen.setColor(9);
  screen.print("\xC9", false);  // code page 437's double top-left corner
  EXPECT_EQ(look(), (CellLook{U'\u2554', 9, 0, false}));
}

TEST_F(GraphicsCell, ABlankCellIsABlankInAttributeZero) {
  EXPECT_EQ(look(), (CellLook{U' ', 0, 0, false}));
}

TEST_F(GraphicsCell, ACellFilledInOneColourIsTheFullBlockCharacter) {
  fill(0, 0, 7, 15, 6);
  EXPECT_EQ(look(), (CellLook{U'\u2588', 6, 6, false}));
}

TEST_F(GraphicsCell, TwoColouredHalvesAreAHalfBlock) {
  fill(0, 0, 7, 7, 4);
  fill(0, 8, 7, 15, 2);
  const CellLook shown = look();
  EXPECT_TRUE(shown.block);
  EXPECT_EQ(QuadrantColours(shown), (std::array<int, 4>{4, 4, 2, 2}));
}

TEST_F(GraphicsCell, LeftAndRightHalvesAreAHalfBlockEvenThoughTheyReadAsTheFullBlock) {
  fill(0, 0, 3, 15, 9);
  fill(4, 0, 7, 15, 12);
  EXPECT_EQ(QuadrantColours(look()), (std::array<int, 4>{9, 12, 9, 12}));
}

TEST_F(GraphicsCell, OneQuadrantOfInkIsAQuadrantBlock) {
  fill(0, 0, 7, 15, 1);
  fill(4, 8, 7, 15, 13);
  EXPECT_EQ(QuadrantColours(look()), (std::array<int, 4>{1, 1, 1, 13}));
}

TEST_F(GraphicsCell, AOnePixelLineStaysVisibleInTheQuadrantsItCrosses) {
  fill(0, 0, 7, 15, 5);
  fill(0, 2, 7, 2, 12);  // a panel's light top edge
  EXPECT_EQ(QuadrantColours(look()), (std::array<int, 4>{12, 12, 5, 5}));
  fill(0, 0, 7, 15, 5);
  fill(6, 0, 6, 15, 8);  // a shadow down the right side
  EXPECT_EQ(QuadrantColours(look()), (std::array<int, 4>{5, 8, 5, 8}));
}

TEST_F(GraphicsCell, ADiagonalTraceShowsWhereItRuns) {
  fill(0, 0, 7, 15, 3);
  screen.line(kX + 0, kY + 15, kX + 7, kY + 0, 15);  // lower left to upper right
  const auto colours = QuadrantColours(look());
  EXPECT_EQ(colours[1], 15);  // top right
  EXPECT_EQ(colours[2], 15);  // bottom left
}

TEST_F(GraphicsCell, AStrayPixelIsLeftOut) {
  fill(0, 0, 7, 15, 7);
  screen.pset(kX + 1, kY + 1, 0);
  EXPECT_EQ(QuadrantColours(look()), (std::array<int, 4>{7, 7, 7, 7}));
}

TEST_F(GraphicsCell, TwoQuadrantsOfInkOnOppositeCornersAreShownAsSuch) {
  fill(0, 0, 7, 15, 2);
  fill(0, 0, 3, 7, 10);
  fill(4, 8, 7, 15, 10);
  EXPECT_EQ(QuadrantColours(look()), (std::array<int, 4>{10, 2, 2, 10}));
}

TEST_F(GraphicsCell, InkInEveryQuadrantFallsBackToEachQuadrantsMajority) {
  fill(0, 0, 7, 15, 2);
  fill(0, 0, 3, 5, 10);    // three quarters of the top left quadrant
  fill(0, 12, 7, 12, 10);  // a line through the bottom quadrants
  fill(4, 4, 7, 4, 10);    // and one through the top right
  EXPECT_EQ(QuadrantColours(look()), (std::array<int, 4>{10, 2, 2, 2}));
}

TEST(EgaCell, AThinLineInTheFourteenRowCellIsShown) {
  Screen screen;
  screen.setMode(ScreenMode::Ega640x350);
  screen.fillBox(80, 56, 87, 69, 1);  // cell (5, 11) is 8 x 14 pixels at (80, 56)
  screen.line(80, 66, 87, 66, 14);
  const CellLook shown = lookOfCell(screen, 5, 11);
  EXPECT_EQ(QuadrantColours(shown), (std::array<int, 4>{1, 1, 14, 14}));
}

TEST(TextModeCell, ACharacterKeepsItsForegroundAndBackground) {
  Screen screen;
  screen.setColor(14, 1);
  screen.locate(3, 7);
  screen.print("K", false);
  EXPECT_EQ(lookOfCell(screen, 3, 7), (CellLook{U'K', 14, 1, false}));
}

TEST(TextModeCell, ABlankShowsItsBackground) {
  Screen screen;
  screen.setColor(7, 4);
  screen.cls();
  EXPECT_EQ(lookOfCell(screen, 10, 40), (CellLook{U' ', 4, 4, false}));
}

TEST(TextModeCell, GraphicSymbolsShowTheirUnicodeForm) {
  Screen screen;
  screen.locate(1, 1);
  screen.print("\x03\xB0", false);  // heart, light shade
  EXPECT_EQ(lookOfCell(screen, 1, 1).glyph, U'\u2665');
  EXPECT_EQ(lookOfCell(screen, 1, 2).glyph, U'\u2591');
}

TEST(QuadrantGlyphs, EveryPatternHasItsOwnBlockElement) {
  for (int pattern = 0; pattern < 16; ++pattern) {
    EXPECT_EQ(quadrantPattern(quadrantGlyph(pattern)), pattern);
  }
  EXPECT_EQ(quadrantGlyph(3), U'\u2580');   // upper half
  EXPECT_EQ(quadrantGlyph(5), U'\u258C');   // left half
  EXPECT_EQ(quadrantGlyph(9), U'\u259A');   // top left and bottom right
  EXPECT_EQ(quadrantGlyph(15), U'\u2588');  // full block
  EXPECT_EQ(quadrantPattern(U'A'), -1);
}

}  // namespace
}  // namespace kovra::platform
