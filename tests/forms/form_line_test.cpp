// Caption lines with their dots and colour cycle, centred titles and rubbing out a cell.
#include "forms/form_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_program.h"

namespace kovra {
namespace {

using testing::Cp437;
using testing::ScriptedProgram;

// Sends text to FormLine, CenterText and DotLeft and reads the characters and colours back from
// the emulated screen. A line starting with ~~ sets row, column and first colour; each later line
// is printed one row lower in the next colour. That position and colour live in the program's
// formLine between calls, so the order of calls decides what appears where. CenterText and DotLeft
// work from the screen's cursor instead.
class FormText : public ::testing::Test {
 protected:
  FormText() { session.screen().setMode(platform::ScreenMode::Vga640x480); }
  void line(const std::string& text) {
    FormLine(session.program.pc.screen(), session.program.formLine, text);
  }
  // Columns first..last (1-based) of a row.
  std::string cells(int row, int first, int last) const {
    return session.row(row).substr(size_t(first - 1), size_t(last - first + 1));
  }
  std::string colours(int row, int first, int last) const {
    return session.attrs(row).substr(size_t(first - 1), size_t(last - first + 1));
  }
  ScriptedProgram session;
};

TEST_F(FormText, LeftHalfLinesArePaddedWithDotsToColumn40) {
  line("~~15,03,01");
  line("Do you do VGA:");
  line("x");
  EXPECT_EQ(cells(15, 3, 40), Cp437("Do you do VGA:························"));
  // One character per cell: a digit is the colour, and '.' stands for a blank, here the gaps
  // between the words.
  EXPECT_EQ(colours(15, 3, 40), "11.111.11.1111111111111111111111111111");
  // Index 40 is column 41, just past the padding: 14 characters of caption and 24 dots fill the 38
  // columns from 3 to 40.
  EXPECT_EQ(session.row(15)[40], ' ');
  EXPECT_EQ(colours(16, 3, 3), "2");  // the next line goes one row down in the next shade
}

TEST_F(FormText, RightHalfLinesArePaddedToColumn79) {
  line("~~25,43,02");
  line(":");
  // Columns 43 to 79 hold 37 cells, the colon and 36 dots; column 80 stays blank.
  EXPECT_EQ(cells(25, 43, 80), Cp437(":····································") + " ");
}

TEST_F(FormText, FullLengthCaptionsGetNoDots) {
  line("~~20,03,06");
  // The trailing blanks bring the caption to the full 38 characters, which leaves no room for
  // dots.
  line("How many examples can we expect:      ");
  line("~~09,43,06");
  line(Cp437("BBS Number:(···)···-····             "));
  EXPECT_EQ(cells(20, 3, 41), std::string("How many examples can we expect:      ") + " ");
  EXPECT_EQ(cells(9, 43, 80), Cp437("BBS Number:(···)···-····             ") + " ");
}

TEST_F(FormText, ColoursBounceBetweenOneAndEightWithoutRepeatingTheEnds) {
  line("~~18,03,04");
  for (int n = 0; n < 10; ++n) line("L");
  std::string firstColumn;
  for (int row = 18; row <= 27; ++row) firstColumn += colours(row, 3, 3);
  EXPECT_EQ(firstColumn, "4567876543");

  line("~~02,03,01");
  for (int n = 0; n < 16; ++n) line("L");
  firstColumn.clear();
  for (int row = 2; row <= 17; ++row) firstColumn += colours(row, 3, 3);
  // Starting at 1, the eighth line reaches 8, the fifteenth is back at 1 and the sixteenth is 2;
  // neither end is used twice in a row.
  EXPECT_EQ(firstColumn, "1234567876543212");
}

TEST_F(FormText, AnEscLineIsHighlightedAndTheCycleGoesOn) {
  line("~~05,03,01");
  line("one");
  line(
      "\x1b"
      "two");
  line("three");
  EXPECT_EQ(cells(6, 3, 6), Cp437("two·"));
  // The highlighted line shows 9 but still uses up its turn, colour 2, so the line after it gets
  // 3.
  EXPECT_EQ(colours(5, 3, 3) + colours(6, 3, 3) + colours(7, 3, 3), "193");
}

TEST_F(FormText, CenterTextRoundsHalvesToTheEvenColumn) {
  struct Case {
    std::string text;
    int column;
  };
  // The column is (80 - length) / 2 with halves going to the even number: 9 characters give 35.5
  // and so 36, 11 give 34.5 and so 34, and 10 give exactly 35.
  const std::vector<Case> cases = {
      {"··Coder··", 36}, {"··Courier··", 34}, {"··Artist··", 35}, {"·∙KoVRA Application∙·", 30}};
  int row = 3;
  for (const Case& c : cases) {
    // Starting at column 70 shows that only the cursor's row matters to the centring.
    session.screen().locate(row, 70);
    CenterText(session.program.pc.screen(), Cp437(c.text));
    const std::string text = Cp437(c.text);
    EXPECT_EQ(session.row(row).find(text), size_t(c.column - 1)) << c.text;
    EXPECT_EQ(session.screen().cursorRow(), row + 1);
    EXPECT_EQ(session.screen().cursorCol(), 1);
    row += 2;
  }
}

TEST_F(FormText, DotLeftRubsOutTheCellLeftOfTheCursor) {
  auto& screen = session.screen();
  screen.locate(15, 1);
  screen.print("abcdefghijklmnopqrstuvwxyz", false);
  screen.locate(15, 20);
  DotLeft(session.program.pc.screen());
  // The cursor stood on column 20, so the 19th letter, s, becomes a dot and the cursor moves onto
  // it.
  EXPECT_EQ(cells(15, 18, 20), Cp437("r·t"));
  EXPECT_EQ(screen.cursorRow(), 15);
  EXPECT_EQ(screen.cursorCol(), 19);

  screen.locate(15, 1);
  // Column 1 has no cell to its left, so neither the text nor the cursor may change.
  DotLeft(session.program.pc.screen());
  EXPECT_EQ(cells(15, 1, 2), "ab");
  EXPECT_EQ(screen.cursorCol(), 1);
}

}  // namespace
}  // namespace kovra
