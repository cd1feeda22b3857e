// The screen records the cells each drawing touched, not only the rectangle around them all, so
// that a host looks again at those cells alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "machine/screen.h"

namespace kovra::platform {
namespace {

using Cells = std::set<std::pair<int, int>>;  // 0-based row, column

Cells touchedCells(const Screen& screen) {
  Cells cells;
  const ModeGeometry& g = screen.geometry();
  for (int row = 0; row < g.rows; ++row) {
    for (int col = 0; col < g.cols; ++col) {
      if (screen.dirtyCells().touched(row, col)) cells.insert({row, col});
    }
  }
  return cells;
}

TEST(DirtyCells, EachDrawingMarksTheCellsItTouchedAndNoOthers) {
  Screen screen;
  screen.setMode(ScreenMode::Vga640x480);  // cells of 8 x 16
  screen.clearDirty();
  screen.pset(3, 3, 15);              // cell (0, 0)
  screen.pset(639, 479, 15);          // the last cell, in the second word of its row
  screen.fillBox(64, 32, 79, 47, 4);  // cells (2, 8) and (2, 9)
  screen.locate(10, 40);
  screen.print("A", false);  // cell (9, 39)
  EXPECT_EQ(touchedCells(screen), (Cells{{0, 0}, {29, 79}, {2, 8}, {2, 9}, {9, 39}}));
  // The rectangle around them all spans nearly the whole screen.
  EXPECT_EQ(screen.dirty().x0, 3);
  EXPECT_EQ(screen.dirty().y1, 479);

  screen.clearDirty();
  EXPECT_TRUE(screen.dirtyCells().empty());
  EXPECT_TRUE(touchedCells(screen).empty());
  screen.pset(-5, 10, 15);  // off the screen: nothing
  EXPECT_TRUE(screen.dirtyCells().empty());
}

TEST(DirtyCells, ASpanAcrossTheRowMarksEveryColumnOfItsRowsOnly) {
  Screen screen;
  screen.setMode(ScreenMode::Ega640x350);  // cells of 8 x 14
  screen.clearDirty();
  screen.line(0, 20, 639, 20, 9);
  Cells want;
  for (int col = 0; col < 80; ++col) want.insert({1, col});
  EXPECT_EQ(touchedCells(screen), want);
}

TEST(DirtyCells, AModeSwitchMarksTheWholeScreen) {
  Screen screen;
  screen.clearDirty();
  screen.setMode(ScreenMode::Vga640x480);
  EXPECT_EQ(touchedCells(screen).size(), size_t(80 * 30));
}

// A point set to the colour it already has marks nothing; a different colour marks its cell.
TEST(DirtyCells, APointThatKeepsItsColourMarksNothing) {
  Screen screen;
  screen.setMode(ScreenMode::Vga640x480);
  screen.pset(100, 100, 10);
  screen.clearDirty();
  screen.pset(100, 100, 10);
  EXPECT_TRUE(screen.dirtyCells().empty());
  screen.pset(100, 100, 11);
  EXPECT_EQ(touchedCells(screen), (Cells{{6, 12}}));
  EXPECT_EQ(screen.point(100, 100), 11);
}

// Printing what a cell already shows changes no pixel and marks nothing; once anything else has
// drawn into the cell, or the colour differs, the same print paints it again.
TEST(DirtyCells, APrintOfWhatACellShowsMarksNothingUntilSomethingDrewIntoIt) {
  for (const ScreenMode mode : {ScreenMode::Vga640x480, ScreenMode::Text80x25}) {
    SCOPED_TRACE(int(mode));
    Screen screen;
    screen.setMode(mode);
    const auto printAt = [&](int colour) {
      screen.setColor(colour);
      screen.locate(5, 10);
      screen.print("12:00", false);
    };
    printAt(14);
    const std::vector<uint8_t> shown(screen.pixels(), screen.pixels() + 640 * 400);
    screen.clearDirty();
    printAt(14);
    EXPECT_TRUE(screen.dirtyCells().empty());
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), screen.pixels()));

    printAt(12);
    EXPECT_EQ(touchedCells(screen), (Cells{{4, 9}, {4, 10}, {4, 11}, {4, 12}, {4, 13}}));
    if (mode == ScreenMode::Text80x25) continue;
    printAt(14);
    screen.clearDirty();
    screen.pset(73, 70, 2);  // into the cell of the first digit
    printAt(14);
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), screen.pixels()));
    EXPECT_EQ(touchedCells(screen), (Cells{{4, 9}}));
  }
}

}  // namespace
}  // namespace kovra::platform
