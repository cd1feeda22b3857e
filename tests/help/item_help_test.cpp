/*
 * Runs ItemHelp on a table of menu positions and compares the screen it shows, row by row, with
 * the expected text. The call returns only after a key, so each test arranges one beforehand:
 * through the rig's answer, through a sync callback of its own, or by pressing it ahead. What the
 * page showed has to be captured during the wait, because the screen is already cleared when the
 * call returns. Further tests look at the ink, at the message for a label without help and at a
 * key typed ahead.
 */
#include "help/item_help.h"

#include <gtest/gtest.h>

#include "help/help_rig.h"
#include "machine/screen_dump.h"

namespace kovra::testing {
namespace {

// One menu position and the page it must give. The two label strings are whole rows, prefix
// included, and `lines` holds the help text from row 4 on, one entry a row. With three rows above
// and two below it, up to 25 entries fit the 30 rows compared.
struct ItemHelpCase {
  // Ends the name of the generated test, so GoogleTest needs it unique and made of letters, digits
  // or underscores: "KeyMusic" for the item "Key MUSIC".
  const char* name;
  int menu, item;
  const char* menuUsed;      // row 2
  const char* itemSelected;  // row 3, trailing blanks dropped
  std::vector<std::string> lines;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ItemHelpCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ItemHelpCase& c, std::ostream* os) {
  *os << c.name;
}

// The texts are compared exactly, with their double blanks, split words and spelling ("yo can code
// well"), so tidying them here alone makes a case fail.
const ItemHelpCase kCases[] = {
    {"New",
     1,
     1,
     "Menu used:File",
     "Item selected:New",
     {"This clears the memory of all applications and starts anew."}},
    {"Open",
     1,
     2,
     "Menu used:File",
     "Item selected:Open",
     {"You may load an application into memory. The application's filenames work",
      "like this:", "MMDDHHMM.APP", "(Month)(Day)(Hour)(Minute).APP",
      "Generally the last one, when looking at a sorted list, is the most recent."}},
    {"Save",
     1,
     3,
     "Menu used:File",
     "Item selected:Save",
     {"This will allow you to save your application(s) to work on them later.",
      "It is advisable to do this often.  The exit feature does NOT tie into the",
      "save feature yet."}},
    {"Artist",
     2,
     1,
     "Menu used:Apps",
     "Item selected:Artist",
     {"An ANSi artist is one of the few, the proud, the people that can actually",
      "draw graphics on a text-based screen.  RiP?  Good RiP artists are hard to",
      "come by.  VGA?  How many VGA artists are there, anyway?",
      "These artists represent a cross between logical computer-type thinking",
      "and the creative minds of a conventional artist.  If you think you're",
      "good enough, fill out the application and send it in with a copy of your",
      "best work in the categories you've applied for."}},
    {"Coder",
     2,
     2,
     "Menu used:Apps",
     "Item selected:Coder",
     {"If you want to be a coder for KoVRA, you must fill out this application.",
      "Also, remember to attach a sample of your work to the application .ZIP file."}},
    {"Courier",
     2,
     3,
     "Menu used:Apps",
     "Item selected:Courier",
     {"As a courier for KoVRA, you will be among the first to receive KoVRA's",
      "publication, but that honor has responsibility:  You must send our packs",
      "out to your assigned areas."}},
    {"Musician",
     2,
     4,
     "Menu used:Apps",
     "Item selected:Musician",
     {"Music is a rare gift.  Very few people can actually write music.  Send us a",
      "sample of your music in .MOD form along with your completed application and",
      "we'll review it."}},
    {"Writer",
     2,
     5,
     "Menu used:Apps",
     "Item selected:Writer",
     {"Forget Logic.  Here is a person that can write freely about anything he/she",
      "wishes to.  This is for the creative minds only.  If you consider yourself",
      "creative, give it a shot.  Fill out the application and send it to us.",
      "Include some of your best work."}},
    {"Request",
     2,
     6,
     "Menu used:Apps",
     "Item selected:Request",
     {"The Coder.  Here is a person that must be so logical he or she can seem to",
      "talk straight to the machine but be creative enough to surprise everyone",
      "with nothing short of art.  If you think yo can code well, fill out this",
      "application.  Attach work that is 100% your code.  We will not accept work",
      "that is thrown together modifications of everyone else's stuff.",
      "Include source code as well."}},
    {"Distro",
     2,
     7,
     "Menu used:Apps",
     "Item selected:Distro.",
     {"Distro. Sites are where people call to get KOVRAPAKs.  Your board must be up",
      "continually and must be accessible to a lot of people that KoVRA was intend-",
      "ed for.  If you qualify, one of our couriers will be assigned to you.  Our",
      "goal is to get at least one distro site in every area code of the US.",
      "As a distro site, you will get a chance to see the KOVRA pak before the gen-",
      "eral public."}},
    {"Clear",
     2,
     8,
     "Menu used:Apps",
     "Item selected:Clear",
     {"Clear Selections will tell the computer that you did not apply for",
      "anything, but it will hold your application information in its memory.",
      "This is useful if you filled out applications for distro, courier, and",
      "artist, but decided you don't want to be a courier.  You would clear all",
      "selections and then go into distro and then artist.  Your applications would",
      "be saved in memory and the computer would only save to disk the distro and",
      "artist information.", "If you want to clear all information, use NEW in the File menu."}},
    {"KeyMusic",
     3,
     1,
     "Menu used:Options",
     "Item selected:Key MUSIC",
     {"Keyboard Click will cause a clicking sound every time you type information.",
      "It is set to off by default, but you can turn it on if you want."}},
    {"XferPers",
     3,
     2,
     "Menu used:Options",
     "Item selected:Xfer Pers.",
     {"What Transfer Personal does is it transfers your personal data from one",
      "application to the next so you don't have to fill it out more than once.",
      "you can, if you want, fill out information for you and some of your friends",
      "that would fit different categories by turning this option off.  As long as",
      "it's on, though, information from one application, when typed, will be",
      "carbon-copied to the next."}},
    {"Navigation",
     4,
     1,
     "Menu used:Help",
     "Item selected:Navigation",
     {"This gives you help on how to navigate throughout the menus and app-", "lications."}},
    {"Apps",
     4,
     2,
     "Menu used:Help",
     "Item selected:Apps.",
     {"This gives you help on how to enter data into the computer.  There is",
      "also detailed instructions on load and save."}},
    {"About",
     4,
     3,
     "Menu used:Help",
     "Item selected:About",
     {"This is information about KOVRAAPP V1.COOL, written by Elund Marrowe."}},
    {"Exit",
     4,
     4,
     "Menu used:Help",
     "Item selected:Exit",
     {"This will allow you to exit KOVRAAPP.  Make sure you saved your applications!"}},
    // The Exit sign arrives as menu 0, item 0: the menu count and an empty label.
    {"ExitSign", 0, 0, "Menu used: 4", "Item selected:", {"Help not found on that subject"}},
};

// Carries nothing but the parameter. The rig is built inside the test, so no screen, key or page
// passes from one case to the next.
class ItemHelpPage : public ::testing::TestWithParam<ItemHelpCase> {};

TEST_P(ItemHelpPage, ShowsTheItemAndItsHelpUntilAKey) {
  const ItemHelpCase& c = GetParam();
  HelpRig rig;
  // Escape is a one-character string, so the rig presses it as a character key and not as an
  // extended one.
  rig.answerWaitsWith("\x1B");
  ItemHelp(rig.program.pc, rig.program.menu, c.menu, c.item);

  // Exactly one page means one wait on an empty keyboard: none would mean the call never waited,
  // two that the first key did not close it. It is an ASSERT because pages[0] is read below.
  ASSERT_EQ(rig.pages.size(), 1u);
  std::vector<std::string> expected = {"", c.menuUsed, c.itemSelected};
  expected.insert(expected.end(), c.lines.begin(), c.lines.end());
  expected.push_back("");
  expected.push_back("Press any key to return to menu.");
  // Pads with empty rows to the 30 text rows of the 640 x 480 screen. "New" has 3 + 1 + 2 = 6 rows
  // by now and gains 24, so stray text below the prompt fails the comparison too.
  expected.resize(30);
  EXPECT_EQ(rig.pages[0].rows, expected);
  // Unlike the rows, which were kept during the wait, this is the state after ItemHelp has
  // returned.
  EXPECT_FALSE(rig.machine.mouse().visible());
  // Closed: the key is taken and the screen cleared.
  EXPECT_TRUE(rig.machine.keyboard().empty());
  EXPECT_EQ(platform::consoleText(rig.machine.screen()), "");
}

// The case name closes the full test name, as in
// EveryMenuItem/ItemHelpPage.ShowsTheItemAndItsHelpUntilAKey/New, so a single item can be picked
// with a filter.
INSTANTIATE_TEST_SUITE_P(EveryMenuItem, ItemHelpPage, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ItemHelp, PrintsInTheInkTheMenuScreenLeft) {
  HelpRig rig;
  // Neither the rig's ink (15) nor its paper (0), so a page that chose its own ink of 15 would be
  // told apart from one that keeps the current colour.
  rig.machine.screen().setColor(9);
  // No colour is negative, so -1 means that no poll has been sampled yet. The callback uses it as
  // its once-only flag.
  int ink = -1;
  // Takes the place of the rig's answer, so no pages are recorded here. It holds `ink` by
  // reference, which is fine as long as the syncs come while this test body runs.
  rig.host.onSync = [&](platform::Machine& m, platform::SyncReason reason) {
    if (reason != platform::SyncReason::KeyboardPoll || ink >= 0) return;
    // Sampled before the key is pressed, while the page is still up. Setting `ink` also makes
    // later polls return early, so just one key is ever supplied.
    ink = m.screen().cellForeground(4, 1);
    m.keyboard().press(platform::KeyPress::character('x'));
  };
  ItemHelp(rig.program.pc, rig.program.menu, 1, 1);
  EXPECT_EQ(ink, 9);
}

TEST(ItemHelp, ACommandWordThatDiffersInCaseFindsNoHelp) {
  HelpRig rig;
  rig.program.menu.MenuCommand[3][2] = "Xfer Pers.";
  rig.answerWaitsWith("x");
  ItemHelp(rig.program.pc, rig.program.menu, 3, 2);
  // Guards the two row lookups below, which would read past the end of an empty vector.
  ASSERT_EQ(rig.pages.size(), 1u);
  // `rows` counts from 0, so rows[3] is screen row 4, where help text starts. A one-line message
  // leaves rows[4] blank and puts the prompt in rows[5].
  EXPECT_EQ(rig.pages[0].rows[3], "Help not found on that subject");
  EXPECT_EQ(rig.pages[0].rows[5], "Press any key to return to menu.");
}

TEST(ItemHelp, AKeyTypedAheadClosesThePageOnceDrawn) {
  HelpRig rig;
  // Pressed before the call, and with no answer installed: a page that threw away earlier keys
  // before waiting would get no other. An extended key also shows that the closing key need not be
  // a character.
  rig.machine.keyboard().press(platform::KeyPress::extended(72));
  ItemHelp(rig.program.pc, rig.program.menu, 2, 8);
  EXPECT_TRUE(rig.machine.keyboard().empty());
  // The waiting key is found at the first look. A second poll would mean that the page went on
  // waiting after it had its key.
  EXPECT_EQ(rig.host.syncs(platform::SyncReason::KeyboardPoll), 1);
}

}  // namespace
}  // namespace kovra::testing
