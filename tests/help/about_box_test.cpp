/*
 * Compares the about box, row by row, with a hand-built picture of the 25-row text screen, on the
 * first showing and on a second one with the same box state. The rig answers the wait for a key
 * and records each page. The last test checks the expected rows themselves, so an edit to the
 * credits cannot outgrow the allowed lengths unnoticed.
 */
#include "help/about_box.h"

#include <gtest/gtest.h>

#include "help/help_rig.h"
#include "machine/screen_dump.h"

namespace kovra::testing {
namespace {

// One box line: columns 10 to 71, the text in an area of 60.
std::string Left(const std::string& text) {
  // The padding counts bytes, so the text must be plain ASCII of at most 60 characters.
  return Repeat(" ", 9) + "│" + text + Repeat(" ", 60 - int(text.size())) + "│";
}
std::string Centred(const std::string& text) {
  // An odd spare column goes to the left: the 23 characters of the program date leave 37, split 19
  // and 18.
  const int spare = 60 - int(text.size());
  return Repeat(" ", 9) + "│" + Repeat(" ", (spare + 1) / 2) + text + Repeat(" ", spare / 2) + "│";
}

const std::vector<std::string> kAboutRows = {
    "",
    "",
    "",
    Repeat(" ", 9) + "┌" + Repeat("─", 60) + "┐",
    Repeat(" ", 9) + "│" + Repeat(" ", 13) + "***About KOVRAAPP Version 1.COOL***" +
        Repeat(" ", 12) + "│",
    Left(""),
    Left("KOVRAAPP was written by Elund Marrowe."),
    Left("Every line of it is the author's own work."),
    Left("Concept and first version: Elund Marrowe.  This program"),
    Left("was written to demonstrate what 100% original code can"),
    Left("do.  This is, by the way, 100% original code."),
    Centred(""),
    Centred("Program Date:02-12-1995"),
    Centred("Last revision Date:02-17-1995"),
    Centred(""),
    Centred("Thanks to Tobin Ashgrove (Lantern)"),
    Centred("For help with version 1.7!"),
    Centred(""),
    Centred("100% Original Code...  Always"),
    Centred("-==Marrow==-"),
    Repeat(" ", 9) + "└" + Repeat("─", 60) + "┘",
    "",
    "",
    "",
    "",
};

TEST(AboutBox, DrawsTheFramedBoxOnTheTextScreenUntilAKey) {
  HelpRig rig;
  // The pointer starts out shown, so that hiding it during the box and showing it again can both
  // be observed.
  rig.machine.mouseShow();
  bool hiddenWhileShown = false;
  rig.answerWaitsWith("\x1B");
  // Wraps the handler that answerWaitsWith installed, so that call must come first. The pointer is
  // sampled before the answer is passed on, while the box is still waiting.
  rig.host.onSync = [&, answer = rig.host.onSync](platform::Machine& m, platform::SyncReason r) {
    if (r == platform::SyncReason::KeyboardPoll) hiddenWhileShown = !m.mouse().visible();
    answer(m, r);
  };
  AboutBox(rig.program.pc, rig.program.boxState);

  ASSERT_EQ(rig.pages.size(), 1u);
  EXPECT_EQ(rig.pages[0].rows, kAboutRows);
  EXPECT_TRUE(hiddenWhileShown);
  // Closed by any key: the key is taken, the screen cleared, the pointer shown again.
  EXPECT_EQ(rig.machine.screen().mode(), platform::ScreenMode::Text80x25);
  EXPECT_TRUE(rig.machine.keyboard().empty());
  EXPECT_EQ(platform::consoleText(rig.machine.screen()), "");
  EXPECT_TRUE(rig.machine.mouse().visible());
}

TEST(AboutBox, LooksTheSameTheSecondTime) {
  HelpRig rig;
  rig.answerWaitsWith("x");
  AboutBox(rig.program.pc, rig.program.boxState);
  AboutBox(rig.program.pc, rig.program.boxState);
  ASSERT_EQ(rig.pages.size(), 2u);
  EXPECT_EQ(rig.pages[1].rows, kAboutRows);
}

TEST(AboutBox, CreditLinesKeepToTheirLengths) {
  // Rows 7 to 9 at most 55 characters, the thanks line 45, the signature 12.
  auto textOf = [](const std::string& row) {
    // A border character takes three bytes in UTF-8: a 75-byte row less 9 blanks and two borders
    // leaves the 60 of the text.
    const std::string inner = row.substr(9 + 3, row.size() - 9 - 6);  // between the borders
    const size_t first = inner.find_first_not_of(' '), last = inner.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : inner.substr(first, last - first + 1);
  };
  for (int row : {7, 8, 9}) EXPECT_LE(textOf(kAboutRows[row - 1]).size(), 55u) << row;
  EXPECT_LE(textOf(kAboutRows[15]).size(), 45u);
  // Index 19 is screen row 20, since the table counts from zero.
  EXPECT_EQ(textOf(kAboutRows[19]).size(), 12u);
}

}  // namespace
}  // namespace kovra::testing
