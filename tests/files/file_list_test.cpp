// The "Files Listing" screen driven by scripted keys and pointer moves, and what choosing loads.
#include "files/file_list.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "files/files_support.h"
#include "files/load_applications.h"
#include "support/scripted_program.h"

namespace kovra {
namespace {

using testing::CoderFile;

constexpr char kDot = '\xFA';  // the placeholder dot
// The literal is split because a hex escape runs on over following hex digits: "\xF9Files" would
// take the F of "Files" into the escape. It is 17 characters long, 2 + 13 + 2, which is why the
// tests cut it out with substr(31, 17).
const std::string kTitle =
    "\xFA\xF9"
    "Files Listing"
    "\xF9\xFA";
// The left column covers zero-based cells 2 to 39 and the right one 42 to 78, so the right is one
// cell narrower.
constexpr int kLeftWidth = 38, kRightWidth = 37;

// Zero padding to four digits makes name order agree with number order: 1 gives "01010001.APP" and
// 25 gives "01010025.APP".
std::string NameOf(int n) {
  char name[24];
  std::snprintf(name, sizeof name, "0101%04d.APP", n);
  return name;
}

// The line FormLine shows for an entry: dots, the name between its marks, dots to the width.
std::string Entry(const std::string& name, bool selected, int width) {
  // A 12-character name in the left column takes 11 dots, two marks and the name, 25 cells, and
  // the resize adds 13 dots to reach 38. The resize would also cut an overlong line, so tests of
  // long names shorten the name themselves.
  std::string line(11, kDot);
  const char mark = selected ? '*' : ' ';
  line += mark;
  line += name;
  line += mark;
  line.resize(size_t(width), kDot);
  return line;
}

std::string Downs(int count) {
  std::string keys = "key";
  for (int i = 0; i < count; ++i) keys += " Down";
  return keys + "\n";
}

// Sets up a directory of sample files, runs the Open command on a script, then reads the dumps
// that script wrote. Program state has to be preset and files added before open(), since the whole
// script plays inside that call; dumps can be read only after it.
class ListRun {
 public:
  explicit ListRun(const std::string& script, int fileCount = 0) : run(script) {
    for (int n = 1; n <= fileCount; ++n) addFile(NameOf(n));
    run.program.pc.mouseReset();
  }
  // The handle inside each file is the file's own name, so after a load the Coder field 1 tells
  // which file was chosen.
  void addFile(const std::string& name) { run.dir.write(name, CoderFile(name)); }
  // Runs the Open command; false when the script ran out before it returned.
  bool open() {
    return run.run([&] { LoadApplications(run.program); });
  }

  // Row n (1-based) of a dump, as 80 code page 437 characters (blank beyond the dump's rows).
  std::string row(const std::string& dump, int n) const {
    std::string cells = run.dumpedRow(dump, n);
    // Padding keeps the substr calls of left() and right() in range; without it a short row would
    // throw at offset 42.
    cells.resize(80, ' ');
    return cells;
  }
  std::string left(const std::string& dump, int n) const {
    return row(dump, n).substr(2, kLeftWidth);
  }
  std::string right(const std::string& dump, int n) const {
    return row(dump, n).substr(42, kRightWidth);
  }
  // The entry marked on the dump's screen (0 for none), from the highlight colour of its row.
  int markedEntry(const std::string& attrs) const {
    for (int entry = 1; entry <= kListedFiles; ++entry) {
      const bool left = entry <= kLeftColumnEntries;
      // Both columns start on row 5. With 24 entries on the left, entry 1 gives 1 + 4 = 5 and
      // entry 25 gives 25 - 24 + 4 = 5 again, now read from cell 42.
      const int n = (left ? entry : entry - kLeftColumnEntries) + 4;
      // Eleven cells are the dots that lead each entry, so the test does not depend on the name's
      // length.
      if (row(attrs, n).substr(left ? 2 : 42, 11) == std::string(11, '9')) return entry;
    }
    return 0;
  }
  // Meaningful only when the tables started empty; tests that preset them compare against their
  // own values instead.
  bool loadedNothing() const {
    return run.program.AppliedFor == 0 && run.program.LastFileName.empty() &&
           run.program.records.FieldText[kCoder][1].empty();
  }
  // Tells leaving from loading: a successful choice ends in the 640x480 graphics mode, while
  // leaving the list stays in text mode.
  bool inTextMode() { return run.screen().mode() == platform::ScreenMode::Text80x25; }

  testing::ScriptedProgram run;
};

TEST(FileList, ThreeFilesStandInTheLeftColumnAndDownStopsOnTheLast) {
  ListRun list(
      "text $DIR/start.txt\nattrs $DIR/start.attrs\nkey Down Down\nattrs $DIR/third.attrs\n"
      "key Down\ntext $DIR/still.txt\nattrs $DIR/still.attrs\nkey Esc\n",
      3);
  ASSERT_TRUE(list.open());
  EXPECT_EQ(list.row("start.txt", 2).substr(31, 17), kTitle);
  EXPECT_EQ(list.row("start.txt", 30).substr(18, 4), "FILE");
  EXPECT_EQ(list.left("start.txt", 5), Entry(NameOf(1), true, kLeftWidth));
  EXPECT_EQ(list.left("start.txt", 6), Entry(NameOf(2), false, kLeftWidth));
  EXPECT_EQ(list.left("start.txt", 7), Entry(NameOf(3), false, kLeftWidth));
  // The row after the last entry is blank, not dotted: only real entries get a dotted line.
  EXPECT_EQ(list.left("start.txt", 8), std::string(kLeftWidth, ' '));
  EXPECT_EQ(list.right("start.txt", 5), std::string(kRightWidth, ' '));
  // The selected entry is in the pulsing colour 9; the others step through the shades.
  EXPECT_EQ(list.left("start.attrs", 5), std::string(kLeftWidth, '9'));
  EXPECT_EQ(list.left("start.attrs", 6).substr(0, 11), std::string(11, '2'));
  EXPECT_EQ(list.left("start.attrs", 7).substr(0, 11), std::string(11, '3'));
  EXPECT_EQ(list.markedEntry("third.attrs"), 3);
  EXPECT_EQ(list.markedEntry("still.attrs"), 3);
  EXPECT_EQ(list.left("still.txt", 7), Entry(NameOf(3), true, kLeftWidth));
  EXPECT_TRUE(list.inTextMode());
  EXPECT_TRUE(list.loadedNothing());
}

TEST(FileList, ThirtyFilesGoOnInTheRightColumn) {
  // The selection starts on entry 1, so 24 Downs land on entry 25, the first of the right column.
  ListRun list("text $DIR/start.txt\n" + Downs(24) + "attrs $DIR/down.attrs\nkey Esc\n", 30);
  ASSERT_TRUE(list.open());
  for (int n = 1; n <= 24; ++n) {
    EXPECT_EQ(list.left("start.txt", n + 4), Entry(NameOf(n), n == 1, kLeftWidth)) << n;
  }
  for (int n = 25; n <= 30; ++n) {
    // Entry 25 is on row 5 and entry 30 on row 10, which leaves row 11 as the first blank one.
    EXPECT_EQ(list.right("start.txt", n - 20), Entry(NameOf(n), false, kRightWidth)) << n;
  }
  EXPECT_EQ(list.right("start.txt", 11), std::string(kRightWidth, ' '));
  EXPECT_EQ(list.markedEntry("down.attrs"), 25);
}

TEST(FileList, SixtyFilesOfferOnlyTheFirstFortyNine) {
  // Sixty Downs are more than the list has entries, so the selection has to stop at 49; Enter then
  // shows that the marked entry is also the one loaded.
  ListRun list("text $DIR/start.txt\n" + Downs(60) + "attrs $DIR/last.attrs\nkey Enter\n", 60);
  ASSERT_TRUE(list.open());
  // Entry 49 is the 25th on the right, on row 25 + 4 = 29.
  EXPECT_EQ(list.right("start.txt", 29), Entry(NameOf(49), false, kRightWidth));
  for (int n = 1; n <= 30; ++n) {
    EXPECT_EQ(list.row("start.txt", n).find(NameOf(50)), std::string::npos) << n;
  }
  EXPECT_EQ(list.markedEntry("last.attrs"), 49);
  EXPECT_EQ(list.run.program.records.FieldText[kCoder][1], NameOf(49));
  EXPECT_EQ(list.run.program.LastFileName, NameOf(49));
  EXPECT_EQ(list.run.program.AppliedFor, 2);
  EXPECT_EQ(list.run.screen().mode(), platform::ScreenMode::Vga640x480);
}

TEST(FileList, OnlyThePointersRowSelectsAndRowsAboveTheListSelectNothing) {
  // A row is 16 lines high, so y 88 is zero-based row 5, and entry e stands on zero-based row e +
  // 3. The x of 600 lies over the right column yet picks entry 3, because only the row counts.
  ListRun list(
      "mouse 200 88\nattrs $DIR/row5.attrs\n"   // zero-based row 5: the second entry
      "mouse 200 0\nattrs $DIR/top.attrs\n"     // row 0 changes nothing
      "mouse 600 104\nattrs $DIR/row6.attrs\n"  // row 6 over the right column: the third
      "mouse 200 40\nattrs $DIR/above.attrs\n"  // row 2: nothing selected
      "key Enter\n",
      3);
  ASSERT_TRUE(list.open());
  EXPECT_EQ(list.markedEntry("row5.attrs"), 2);
  EXPECT_EQ(list.markedEntry("top.attrs"), 2);
  EXPECT_EQ(list.markedEntry("row6.attrs"), 3);
  EXPECT_EQ(list.markedEntry("above.attrs"), 0);
  // Choosing with nothing selected leaves as ESC does.
  EXPECT_TRUE(list.loadedNothing());
  EXPECT_TRUE(list.inTextMode());
}

TEST(FileList, ALeftClickChoosesTheSelectedEntryWithoutMovingTheSelection) {
  // The click is at row 0, where the pointer leaves the selection alone, so entry 2 stays selected
  // from the Down key.
  ListRun list("key Down\nclick 0 0 left\n", 3);
  ASSERT_TRUE(list.open());
  EXPECT_EQ(list.run.program.records.FieldText[kCoder][1], NameOf(2));
  EXPECT_EQ(list.run.program.LastFileName, NameOf(2));
}

TEST(FileList, EnterLoadsTheFileIntoItsFormAndKeepsTheOthers) {
  ListRun list("key Down\nkey Enter\n", 3);
  Program& program = list.run.program;
  program.records.FieldText[kWriter][1] = "kept";
  program.AppliedFor = 16;
  ASSERT_TRUE(list.open());
  EXPECT_EQ(program.records.FieldText[kCoder][1], NameOf(2));
  EXPECT_EQ(program.records.FieldText[kWriter][1], "kept");
  // The loaded form's bit is added to those already set, 16 | 2 = 18, not put in their place.
  EXPECT_EQ(program.AppliedFor, 16 | 2);
  EXPECT_EQ(program.CurrentKind, kCoder);
}

TEST(FileList, EscLeavesInTextModeWithEveryTableAsItWas) {
  ListRun list("key Down\nkey Esc\n", 3);
  Program& program = list.run.program;
  program.records.FieldText[kCoder][1] = "mine";
  program.AppliedFor = 8;
  program.LastFileName = "KEEP.APP";
  // Taken before the list opens, so the later comparison covers every form and not just the field
  // preset above.
  const auto before = program.records.FieldText;
  ASSERT_TRUE(list.open());
  EXPECT_TRUE(list.inTextMode());
  // Read from the live screen after the command returned, so it shows that the list was cleared
  // away.
  EXPECT_EQ(list.run.row(1), std::string(80, ' '));
  EXPECT_EQ(program.records.FieldText, before);
  EXPECT_EQ(program.AppliedFor, 8);
  EXPECT_EQ(program.LastFileName, "KEEP.APP");
}

TEST(FileList, AnEmptyListShowsItsScreenAndChoosingLeavesWithoutLoading) {
  ListRun list("text $DIR/empty.txt\nkey Enter\n");
  ASSERT_TRUE(list.open());
  EXPECT_EQ(list.row("empty.txt", 2).substr(31, 17), kTitle);
  EXPECT_EQ(list.left("empty.txt", 5), std::string(kLeftWidth, ' '));
  EXPECT_TRUE(list.loadedNothing());
  EXPECT_TRUE(list.inTextMode());
}

TEST(FileList, ANameTooLongForItsColumnIsCutToIt) {
  const std::string leftName = "00_this_name_is_far_too_long_for_a_column.app";
  const std::string rightName = "zz_and_this_one_is_much_too_long_as_well.app";
  // With 23 ordinary names the two long ones make 25: "00_" sorts first, and "zz_" sorts last, as
  // entry 25 at the top of the right column.
  ListRun list("text $DIR/long.txt\nkey Esc\n", 23);
  list.addFile(leftName);
  list.addFile(rightName);
  ASSERT_TRUE(list.open());
  // The dots and marks take 13 cells, leaving 38 - 13 = 25 for a name on the left and 37 - 13 = 24
  // on the right.
  EXPECT_EQ(list.left("long.txt", 5), Entry(leftName.substr(0, 25), true, kLeftWidth));
  EXPECT_EQ(list.right("long.txt", 5), Entry(rightName.substr(0, 24), false, kRightWidth));
}

TEST(FileList, TheListComesBackInFullAfterTheHeartMonitor) {
  // The wait is long enough to bring up the monitor and x ends it; both dumps come afterwards, so
  // they show the restored list with entry 2 still selected.
  ListRun list("key Down\nwait 61\nkey x\ntext $DIR/after.txt\nattrs $DIR/after.attrs\nkey Enter\n",
               3);
  ASSERT_TRUE(list.open());
  EXPECT_EQ(list.row("after.txt", 2).substr(31, 17), kTitle);
  EXPECT_EQ(list.row("after.txt", 30).substr(18, 4), "FILE");
  EXPECT_EQ(list.left("after.txt", 6), Entry(NameOf(2), true, kLeftWidth));
  EXPECT_EQ(list.markedEntry("after.attrs"), 2);
  // The key that ended the monitor was not taken as a choice; Enter afterwards was.
  EXPECT_EQ(list.run.program.records.FieldText[kCoder][1], NameOf(2));
}

TEST(FileList, KeysTypedBeforeTheListOpensAreDropped) {
  ListRun list("attrs $DIR/open.attrs\nkey Esc\n", 3);
  // Had this Enter survived until the list opened, it would have chosen entry 1 and loaded it.
  list.run.machine.keyboard().press(platform::KeyPress::character('\r'));
  ASSERT_TRUE(list.open());
  EXPECT_EQ(list.markedEntry("open.attrs"), 1);
  EXPECT_TRUE(list.loadedNothing());
}

TEST(FileList, AUsersOwnAppsTxtIsNeitherListedNorTouched) {
  ListRun list("text $DIR/list.txt\nkey Enter\n", 1);
  list.run.dir.write("apps.txt", "my own notes\r\n");
  ASSERT_TRUE(list.open());
  // The one application fills row 5, so a listed apps.txt would show on row 6.
  EXPECT_EQ(list.left("list.txt", 6), std::string(kLeftWidth, ' '));
  EXPECT_EQ(list.run.dir.read("apps.txt"), "my own notes\r\n");
  EXPECT_EQ(list.run.program.LastFileName, NameOf(1));
}

TEST(FileList, AFileThatCannotBeOpenedWhenChosenChangesNothing) {
  ListRun list("key Enter\n", 2);
  // The fault makes the first Open fail; the command must still return normally, which open()
  // checks.
  list.run.machine.files().faults().failAt(platform::FileOp::Open, 1);
  ASSERT_TRUE(list.open());
  EXPECT_TRUE(list.loadedNothing());
}

}  // namespace
}  // namespace kovra
