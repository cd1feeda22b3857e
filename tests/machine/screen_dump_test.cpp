/*
 * Draws on a fresh emulated screen and checks three text views of it: the characters as UTF-8, a
 * colour mark for each cell, and the condensed console text. The two cell dumps are split into
 * lines and compared row by row, so they must keep one line per screen row and one mark or
 * character per cell.
 */
#include "machine/screen_dump.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace kovra::platform {
namespace {

std::vector<std::string> Rows(const std::string& dump) {
  std::vector<std::string> rows;
  std::istringstream in(dump);
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  return rows;
}

// Counts bytes, so start must hold one byte per cell and be no longer than cells, or the unsigned
// subtraction wraps. The UTF-8 rows are spelled out instead: "Héllo" has 6 bytes but 5 cells and
// takes 75 blanks.
std::string Padded(const std::string& start, char fill, size_t cells = 80) {
  return start + std::string(cells - start.size(), fill);
}

TEST(ScreenDump, TextModeGivesEveryRowAsEightyCellsAndTheirForegrounds) {
  Screen screen;
  screen.setColor(14, 1);
  screen.print("H\x82llo");  // "Héllo" in code page 437
  screen.lineEnd();
  screen.setColor(7, 0);
  screen.print("  x\x01", false);

  const auto text = Rows(textDump(screen));
  ASSERT_EQ(text.size(), 25u);
  EXPECT_EQ(text[0], "H\xC3\xA9llo" + std::string(75, ' '));
  EXPECT_EQ(text[1], std::string(80, ' '));
  EXPECT_EQ(text[2], "  x\xE2\x98\xBA" + std::string(76, ' '));  // code 1 shows as ☺
  EXPECT_EQ(text[24], std::string(80, ' '));

  const auto attrs = Rows(attrsDump(screen));
  ASSERT_EQ(attrs.size(), 25u);
  // A cell's mark is its foreground as a hex digit, 14 giving e, and a blank cell gives a dot.
  EXPECT_EQ(attrs[0], Padded("eeeee", '.'));
  EXPECT_EQ(attrs[1], Padded("", '.'));
  EXPECT_EQ(attrs[2], Padded("..77", '.'));
}

TEST(ScreenDump, AGraphicsCellMatchingNoGlyphIsMarked) {
  Screen screen;
  screen.setMode(ScreenMode::Vga640x480);
  screen.setColor(5);
  screen.print("A", false);
  screen.pset(0, 16, 3);  // two corner pixels of the cell at row 2, column 1: no glyph
  screen.pset(7, 31, 3);

  const auto text = Rows(textDump(screen));
  ASSERT_EQ(text.size(), 30u);
  EXPECT_EQ(text[0], Padded("A", ' '));
  EXPECT_EQ(text[1], "\xC2\xA4" + std::string(79, ' '));
  const auto attrs = Rows(attrsDump(screen));
  ASSERT_EQ(attrs.size(), 30u);
  EXPECT_EQ(attrs[0], Padded("5", '.'));
  EXPECT_EQ(attrs[1], Padded("?", '.'));
}

TEST(ScreenDump, TheConsoleKeepsTheNonBlankRowsWithoutTrailingBlanks) {
  Screen screen;
  EXPECT_EQ(consoleText(screen), "");
  screen.locate(2, 1);
  screen.print("Thank you   ");
  screen.locate(4, 3);
  screen.print("bye \x94");  // ö
  // Rows 1 and 3 are blank and leave no empty line, while the indent of row 4 stays.
  EXPECT_EQ(consoleText(screen), "Thank you\n  bye \xC3\xB6\n");
}

}  // namespace
}  // namespace kovra::platform
