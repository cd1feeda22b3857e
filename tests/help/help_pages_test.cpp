/*
 * Runs each help operation directly on the emulated machine and compares its pages, in full, with
 * the texts in the table. Both tests share that table: one answers each wait as it comes and
 * checks the pages, the final screen and the cursor, the other queues the keys beforehand and
 * checks how many are used. A change to a help text therefore needs the same change here, and a
 * new last line may move the expected cursor too.
 */
#include "help/help_pages.h"

#include <gtest/gtest.h>

#include "help/help_rig.h"

namespace kovra::testing {
namespace {

// Both titles begin with 21 blanks, which count in the comparison.
const std::string kNavigate = "                     ***How to Navigate***";
const std::string kEntering = "                     ***Entering Data***";

using Page = std::vector<std::string>;

// Holding the operation as a function pointer lets the same tests run for each help topic.
struct HelpPagesCase {
  const char* name;
  void (*show)(platform::Machine&);
  std::vector<Page> pages;
  // Both count from 1, as the screen's cursor does.
  int lastRow, lastCol;  // the cursor when the operation returns
};
// Keeps failure messages to the case name, without the page texts.
void PrintTo(const HelpPagesCase& c, std::ostream* os) {
  *os << c.name;
}

// Entries of a page are screen rows from the top, with empty strings for blank rows in between;
// blank rows after the last entry are left out. The cursor shows how the last line ended.
// Navigation's has 24 characters on row 17 and leaves the cursor behind it at column 25, while the
// last line of EnteringData is on row 14 and the cursor has gone on to row 15, column 1.
const HelpPagesCase kCases[] = {
    {"Navigation",
     NavigationHelp,
     {
         {kNavigate, "", "ON GRAPHIC MENU:", "  MOUSE:",
          "    Move to the button you want to select.  The writing on the button",
          "    will be blue.  Click on the left mouse button.", "  CURSOR KEYS:",
          "    select the button you want using the cursor keys.  If you are at the",
          "    extreme side of the menu and you try to go further, the button on the",
          "    other side will be highlighted.  Hit <RETURN> to make the selection", "",
          "  NOTE:  The Exit sign will fade in and out if you are highlighting it.", "",
          "Press a key for Navigational Help in Application."},
         {kNavigate, "", "IN APPLICATION:", "  Cursor Keys:",
          "    Use the Up and Down directional keys to choose fields.  The fields will",
          "scroll one-by-one.  If you're at the last field and you hit <DOWN>, it will",
          "return to the top.  If you're at the top and yo hit <UP>, it will go to the",
          "last field.", "",
          "  Mouse:", "    Point to the field you want to edit.  Anywhere in the field.  Click on",
          "the left mouse button.", "",
          "Anytime you want to exit, click on the right mouse button or hit the <ESC>",
          "key.  Your information will be saved in memory.  You may go back to it",
          "at any time before yo exit the program.", "Press a key to continue."},
     },
     17,
     25},
    {"EnteringData",
     EnteringDataHelp,
     {
         {kEntering, "", "", "",
          "Once you have selected the field to work with, Type the information.",
          "Pressing the backspace key will erase the last character you typed.  If",
          "you hit the backspace key at the beginning of a line, the cursor will go to",
          "the beginning of the previous field.",
          "    Pressing Enter at the beginning of a field that has already been filled",
          "will go to the next field while leaving the one you were on untouched.",
          "    Pressing any key at the beginning of a field will erase the information",
          "on that field and allow you to retype it.  If you then backspace to the beg-",
          "inning of that field and hit enter (at the beginning) it will restore the",
          "information that was there.", "",
          "You may choose another field at any time using the up/down arrows or by",
          "selecting the field with the mouse.", "", "Press any key to continue."},
         {kEntering, "", "", "",
          "   If you cannot complete all your applications or cannot complete the",
          "one you are working on, you can save it and exit KOVRAAPP at any time.",
          "   When you run KOVRAAPP the next time, load the last file listed to re-",
          "sume work on your applications.  When you finish your applications, save",
          "them and ZIP together the applications (something like 02131310.APP) and",
          "your examples, then send them to a KoVRA board.  One is listed when you",
          "Exit this program.", "",
          "We will not accept an application that has been tampered with.  If you need",
          "to change information on your application, load it in our program.  It's",
          "easier that way, anyway.",
          "We will also not accept any application in which we find that you are", "dishonest.", "",
          "Press any key to continue."},
         {kEntering, "", "", "",
          "    The Transfer Personal Feature is finally finished.  With this feature",
          "on you will not have to type any information more than once, unless there",
          "are redundant questions in the lower left section of the application.",
          "You will, however, have to retype the lowest right section as it applies to",
          "the position you are applying for, or as it applies to the program you are",
          "requesting from us.  If you want to enter more than one person in the",
          "applications, turn this feature off.", "", "", "Press a key to return to main menu."},
     },
     15,
     1},
};

// Adds nothing to the base; it gives the tests below a common name to be instantiated under.
class HelpPages : public ::testing::TestWithParam<HelpPagesCase> {};

// Escape turns a page like any other key; the last page stays up when the help returns.
TEST_P(HelpPages, ShowEachPageUntilAKey) {
  const HelpPagesCase& c = GetParam();
  HelpRig rig;
  // Escape is the key most likely to be treated as a way out, so it is the one used to show that
  // no page is skipped.
  rig.answerWaitsWith("\x1B");
  c.show(rig.program.pc);

  // Must stop the test on a mismatch, because the loop indexes both lists by the same number.
  ASSERT_EQ(rig.pages.size(), c.pages.size());
  for (size_t p = 0; p < c.pages.size(); ++p) {
    Page expected = c.pages[p];
    // Pads a copy of the table's page with empty rows up to the 30 of the screen, so leftovers
    // below the text would fail too.
    expected.resize(30);
    EXPECT_EQ(rig.pages[p].rows, expected) << "page " << p + 1;
  }
  // With one answer for each wait, an empty buffer means that the last page took its key as well.
  EXPECT_TRUE(rig.machine.keyboard().empty());
  // Compares the live screen with the last recorded page: the help must not clear it on return.
  EXPECT_EQ(HelpRig::Rows(rig.machine.screen()), rig.pages.back().rows);
  EXPECT_EQ(rig.machine.screen().cursorRow(), c.lastRow);
  EXPECT_EQ(rig.machine.screen().cursorCol(), c.lastCol);
}

TEST_P(HelpPages, KeysTypedAheadTurnEveryPageAtOnce) {
  const HelpPagesCase& c = GetParam();
  HelpRig rig;
  for (size_t p = 0; p < c.pages.size(); ++p) {
    // Code 59 is F1, an extended key, which must turn one page like a plain character does.
    rig.machine.keyboard().press(platform::KeyPress::extended(59));
  }
  // One key more than there are pages, to show whether the help takes too many.
  rig.machine.keyboard().press(platform::KeyPress::character('x'));
  c.show(rig.program.pc);
  // A key is already waiting at each page, so one poll a page is enough: two for Navigation, three
  // for EnteringData.
  EXPECT_EQ(rig.host.syncs(platform::SyncReason::KeyboardPoll), long(c.pages.size()));
  EXPECT_EQ(rig.machine.keyboard().pending(), 1u);  // one key each page, no more
}

// Two cases and two tests make four runs, each named after its case.
INSTANTIATE_TEST_SUITE_P(HelpMenu, HelpPages, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kovra::testing
