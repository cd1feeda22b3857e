/*
 * Feeds markup strings to BoxLine one at a time and compares the resulting screen with expected
 * rows. BoxState carries the header, alignment and border settings from one string to the next, so
 * the order of strings within a case matters. The table covers layout, a separate test checks the
 * colours, and a random run checks that the caller's cursor survives odd input.
 */
#include "help/box_line.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "help/help_rig.h"
#include "machine/screen.h"

namespace kovra::testing {
namespace {

// Columns count from 1, so text at column 35 has 34 blanks before it.
std::string At(int col, const std::string& text) {
  return std::string(col - 1, ' ') + text;
}
// The width is that of the inside; with its borders a box of 60 at column 10 reaches column 71.
std::string Top(int col, int width) {
  return At(col, "┌" + Repeat("─", width) + "┐");
}
std::string Bottom(int col, int width) {
  return At(col, "└" + Repeat("─", width) + "┘");
}
std::string Sided(int col, const std::string& inside) {
  return At(col, "│" + inside + "│");
}

const std::string k23 = "Program Date:02-12-1995";  // 23 characters

// The strings of one case go to the same screen and state in order; the row keys count from 1.
struct BoxCase {
  const char* name;
  std::vector<std::string> markup;
  std::map<int, std::string> rows;  // every other row stays blank
};
// GoogleTest calls this to describe a parameter, so a failure shows the case name instead of raw
// bytes.
void PrintTo(const BoxCase& c, std::ostream* os) {
  *os << c.name;
}

// The digits stand in a literal of their own because a hex escape would swallow them. After the
// doubled byte come the inside width and the first row: 20,03 starts at column 30, (80 - 20) / 2,
// on row 3. With _1 the top border takes that row and the text moves to row 4; without it the text
// starts on row 3. A bottom border from _3 does not use up its row, so the next text line replaces
// it. Left-aligned text is cut at the width, centred text is not.
const BoxCase kCases[] = {
    {"CentredOddSpareGoesLeft",
     {"\xE1\xE1"
      "60,04",
      "_C", "_1" + k23},
     {{4, Top(10, 60)}, {5, Sided(10, Repeat(" ", 19) + k23 + Repeat(" ", 18))}}},
    {"CentredEvenSpareSplits",
     {"\xE1\xE1"
      "60,04",
      "_C", "_1" + Repeat("y", 28)},
     {{4, Top(10, 60)}, {5, Sided(10, Repeat(" ", 16) + Repeat("y", 28) + Repeat(" ", 16))}}},
    {"OddWidthExtendsRight",
     {"\xE1\xE1"
      "61,04",
      "_1x"},
     {{4, Top(10, 61)}, {5, Sided(10, "x" + Repeat(" ", 60))}}},
    {"LeftAlignedIsCutToTheBox",
     {"\xE1\xE1"
      "20,03",
      "_1" + Repeat("abcde", 6)},
     {{3, Top(30, 20)}, {4, Sided(30, Repeat("abcde", 4))}}},
    {"RightAligned",
     {"\xE1\xE1"
      "20,03",
      "_R", "abc"},
     {{3, At(30, Repeat(" ", 17) + "abc")}}},
    {"CentredTextRunsPastTheBox",
     {"\xE1\xE1"
      "10,03",
      "_C", "_1" + Repeat("z", 14)},
     {{3, Top(35, 10)}, {4, At(35, "│" + Repeat("z", 14) + "│")}}},
    {"BottomBorderIsOverwrittenByTheNextLine",
     {"\xE1\xE1"
      "10,03",
      "_1a", "_3b", "c"},
     {{3, Top(35, 10)},
      {4, Sided(35, "a" + Repeat(" ", 9))},
      {5, Sided(35, "b" + Repeat(" ", 9))},
      {6, Sided(35, "c" + Repeat(" ", 9))}}},
    {"BottomBorderStaysWhenNothingFollows",
     {"\xE1\xE1"
      "10,03",
      "_1a", "_3b"},
     {{3, Top(35, 10)},
      {4, Sided(35, "a" + Repeat(" ", 9))},
      {5, Sided(35, "b" + Repeat(" ", 9))},
      {6, Bottom(35, 10)}}},
    {"SideBordersToggle",
     {"\xE1\xE1"
      "10,03",
      "_1a", "_2", "b", "_2", "c"},
     {{3, Top(35, 10)},
      {4, Sided(35, "a" + Repeat(" ", 9))},
      {5, At(35, "b")},
      {6, Sided(35, "c" + Repeat(" ", 9))}}},
    {"BoxByColumns",
     {"\xE1"
      "05,15,07",
      "hello", "_C ", "mid"},
     {{7, At(5, "hello")}, {9, At(5, Repeat(" ", 4) + "mid")}}},
    // A code alone takes effect but prints nothing, and a border requested with it is dropped.
    {"CodesAloneOnlySetTheMode",
     {"\xE1\xE1"
      "10,03",
      "_1", "_C", "ab"},
     {{3, At(35, Repeat(" ", 4) + "ab")}}},
    {"NothingPrintsForEmptyOrMarkedStrings",
     {"",
      "\xE1\xE1"
      "60,04",
      "\xE1"
      "anything",
      "\xE1", "_C", "_1", "_L"},
     {}},
};

class BoxLineMarkup : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxLineMarkup, DrawsTheBox) {
  const BoxCase& c = GetParam();
  // Screen and state are new for each case, so no mode leaks from one case into another.
  platform::Screen screen;
  BoxState state;
  screen.locate(12, 33);
  for (const std::string& markup : c.markup) {
    BoxLine(screen, state, markup);
    // Every call leaves the cursor where it found it.
    EXPECT_EQ(screen.cursorRow(), 12) << markup;
    EXPECT_EQ(screen.cursorCol(), 33) << markup;
  }
  // Rows the case does not name stay empty here, so stray output anywhere on the screen fails the
  // comparison.
  std::vector<std::string> expected(25);
  for (const auto& [row, text] : c.rows) expected[row - 1] = text;
  EXPECT_EQ(HelpRig::Rows(screen), expected);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(BoxLine, BoxLineMarkup, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BoxLine, DrawsBlackOnLightGrey) {
  platform::Screen screen;
  BoxState state;
  BoxLine(screen, state,
          "\xE1\xE1"
          "10,03");
  BoxLine(screen, state, "_1a");
  EXPECT_EQ(screen.cellForeground(4, 36), 0);
  // A blank cell inside the box shows the grey background.
  const auto& g = screen.geometry();
  // Picks a pixel inside the cell at row 4, column 41: three cells down plus 8 pixels, 40 cells
  // across plus 4. The box spans columns 35 to 46 and its only letter is at 36, so this cell is
  // blank.
  EXPECT_EQ(screen.pixels()[(3 * g.cellH + 8) * g.width + 40 * g.cellW + 4], 7);
}

// Whatever the string, the drawer neither fails nor loses the cursor.
TEST(BoxLine, SurvivesAnyMarkup) {
  platform::Screen screen;
  BoxState state;
  const std::string alphabet = "\xE1\xE1_123CLR,.- 09x";
  // The fixed seed repeats the same strings on each run, so a failure can be reproduced.
  std::mt19937 random(1995);
  for (int i = 0; i < 5000; ++i) {
    // Lengths run from 0 to 13. The state is kept across all rounds, so a string also meets
    // whatever modes earlier ones left behind.
    std::string markup(random() % 14, ' ');
    for (char& ch : markup) ch = alphabet[random() % alphabet.size()];
    screen.locate(int(1 + random() % 25), int(1 + random() % 80));
    // Read back from the screen, as the random position was passed straight to locate.
    const int row = screen.cursorRow(), col = screen.cursorCol();
    BoxLine(screen, state, markup);
    ASSERT_EQ(screen.cursorRow(), row) << markup;
    ASSERT_EQ(screen.cursorCol(), col) << markup;
  }
}

}  // namespace
}  // namespace kovra::testing
