// The whole program through the real binary and the headless host.
#include <gtest/gtest.h>

#include "machine/text_codec.h"
#include "support/run_kovra.h"

namespace kovra {
namespace {

using testing::Lines;
using testing::RunKovraArgs;
using testing::RunKovraScript;

// Printed when the program is left from the menu. The tests compare the whole output with it, so
// anything else on standard output fails them too.
const char* const kNotice =
    "KoVRA Application Generator v1.7 was written by Elund Marrowe.\n"
    "All rights reserved by the author.\n"
    "This generator may not be copied, in whole or in part, without the\n"
    "written, signed permission of Elund Marrowe.\n";

// A text dump keeps all 80 cells of a row, so expected lines need their trailing spaces. `resize`
// would also cut a longer text without notice.
std::string Padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

// Esc on the disclaimer ends the run with status 0 but without the notice, which only leaving from
// the menu prints.
TEST(ProgramRun, DisclaimerShowsItsLinesAndEscEndsWithNothingLeft) {
  auto run = RunKovraScript("text disclaimer.txt\nkey Esc\n");
  ASSERT_EQ(run.status, 0) << run.err;
  auto lines = Lines(run.file("disclaimer.txt"));
  // The disclaimer is on a 25-row screen, while the menu below has 30. ASSERT also guards the
  // fixed indexes that follow.
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0], Padded("                         ***DISCLAIMER***"));
  EXPECT_EQ(lines[2],
            Padded("    Elund Marrowe makes no warranties, expressed or implied as to the"));
  EXPECT_EQ(lines[18], Padded("Oh, yeah...  The menus are faster now!"));
  EXPECT_EQ(lines[20], Padded("Press a key to continue."));
  EXPECT_EQ(lines[21], Padded(""));
  EXPECT_EQ(run.out, "");
}

// Covers an ordinary key, a cursor key and a function key. The second Esc belongs to the menu: had
// the first key ended the program, the notice would be absent.
TEST(ProgramRun, AnyOtherKeyReachesTheMenuAndEscThereLeavesWithTheNotice) {
  for (const char* key : {"Space", "Up", "F5"}) {
    auto run = RunKovraScript(std::string("key ") + key + "\nkey Esc\n");
    ASSERT_EQ(run.status, 0) << key << ": " << run.err;
    EXPECT_EQ(run.out, kNotice) << key;
  }
}

TEST(ProgramRun, MenuLabelsStandOnTheButtonsWithNewHighlighted) {
  auto run = RunKovraScript("key Space\ntext menu.txt\nattrs menu.attrs\nkey Esc\n");
  ASSERT_EQ(run.status, 0) << run.err;
  auto text = Lines(run.file("menu.txt"));
  auto attrs = Lines(run.file("menu.attrs"));
  ASSERT_EQ(text.size(), 30u);
  ASSERT_EQ(attrs.size(), 30u);
  struct Label {
    int row, col;
    const char* text;
  };
  // Rows and columns count from 1. The trailing spaces belong to the labels, so they are compared
  // as well.
  const Label labels[] = {{6, 12, "New "},        {6, 28, "Open"},        {6, 44, "Save"},
                          {6, 60, "Artist  "},    {11, 12, "Coder   "},   {11, 60, "Writer  "},
                          {16, 28, "Distro. "},   {16, 60, "Key MUSIC "}, {21, 12, "Xfer Pers."},
                          {21, 28, "Navigation"}, {21, 60, "About     "}};
  for (const auto& label : labels) {
    // The dump is UTF-8: count cells, not bytes.
    std::u32string row = platform::decodeUtf8(text[label.row - 1]);
    ASSERT_EQ(row.size(), 80u);
    // The labels are plain ASCII, so their length in bytes is their number of cells.
    std::u32string shown = row.substr(label.col - 1, std::string(label.text).size());
    EXPECT_EQ(shown, platform::decodeUtf8(label.text)) << label.row << "," << label.col;
  }
  // The highlight starts on New: its letters in attribute 14, every other label in 15.
  EXPECT_EQ(attrs[5].substr(11, 3), "eee");
  // The dump has one hexadecimal digit for each cell, so 14 is e and 15 is f. Column 28 of "Open"
  // is index 27 here.
  EXPECT_EQ(attrs[5].substr(27, 4), "ffff");
  EXPECT_EQ(attrs[20].substr(59, 5), "fffff");
}

TEST(ProgramRun, CursorKeysMoveTheHighlight) {
  // Both dumps come from one run, so the second pair of moves starts at Courier, where the first
  // pair ended.
  auto run =
      RunKovraScript("key Space\nkey Right Down\nattrs a.txt\nkey Up Up\nattrs b.txt\nkey Esc\n");
  ASSERT_EQ(run.status, 0) << run.err;
  auto a = Lines(run.file("a.txt"));
  auto b = Lines(run.file("b.txt"));
  EXPECT_EQ(a[10].substr(27, 7), "eeeeeee");  // Courier, row 2 column 2
  // New has lost the highlight, so it moved and was not just added to Courier.
  EXPECT_EQ(a[5].substr(11, 3), "fff");
  // Up from row 2 twice lands on the Exit sign: no label is highlighted.
  for (const auto& line : b) EXPECT_EQ(line.find('e'), std::string::npos);
}

// No Esc is given: the end of the script while the menu waits for a key counts as closing the
// program, with status 0 and the notice.
TEST(ProgramRun, ClosingByScriptEndRunsTheExitSequence) {
  auto run = RunKovraScript("key Space\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, kNotice);
}

// The menu waits for a held button to be let go; a script that never lets it go is stopped,
// and the message says what the program was waiting on.
TEST(ProgramRun, AButtonHeldToTheScriptsEndStopsTheRunNamingTheButton) {
  // The press is the script's last event, so no release can ever come. Status 3 sets this apart
  // from the ordinary script end above.
  auto run = RunKovraScript("key Space\nmouse 10 10 left\n");
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.err.find("(it was reading only the mouse, the left button held down); pending "
                         "script end (the script was used up)"),
            std::string::npos)
      << run.err;
}

// Requests for information end with 0. An unknown option and an unknown script word both end with
// 2, and the message has to name what was wrong.
TEST(ProgramRun, CommandLineAnswersAndRejects) {
  auto help = RunKovraArgs({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--headless"), std::string::npos);
  auto version = RunKovraArgs({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_NE(version.out.find("1.7"), std::string::npos);
  auto bad = RunKovraArgs({"--bogus"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--bogus"), std::string::npos);
  auto badLine = RunKovraScript("key Space\nfrobnicate 3\n");
  EXPECT_EQ(badLine.status, 2);
  EXPECT_NE(badLine.err.find("2"), std::string::npos);
}

TEST(ProgramRun, EveryBadScriptLineIsToldOnItsOwnLineAndNoneReachesTheTerminalRaw) {
  const auto run = RunKovraScript("key Space\nkey Escape\nkey Down\ntype \x1B]2;retitled\x07\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "kovra: script.txt: line 2: unknown key \"Escape\" (did you mean Esc?): key Escape\n"
            "kovra: script.txt: line 4: a character without a code page 437 form: type "
            "\\x1B]2;retitled\\x07\n");
  EXPECT_EQ(run.out, "");
}

TEST(ProgramRun, HelpFitsATerminalAndTellsKeysFilesSizeAndStatuses) {
  const auto help = RunKovraArgs({"-h"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, RunKovraArgs({"--help"}).out);
  // `size` counts bytes, which are never fewer than the columns shown, so the limit holds for
  // characters beyond ASCII too.
  for (const auto& line : Lines(help.out)) EXPECT_LE(line.size(), 80u) << line;
  // Short fragments, so that the help can be reworded around them. They include status 3, the one
  // a script that leaves the program waiting ends with.
  for (const char* told : {"--dir DIR", "Keys:", "file list", "Alt+Enter", "MMDDHHMM.APP",
                           "80 x 30", "Exit status: 0", "3 when"}) {
    EXPECT_NE(help.out.find(told), std::string::npos) << told;
  }
}

}  // namespace
}  // namespace kovra
