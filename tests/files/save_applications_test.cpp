// Saving: the file it leaves, what it replaces, and that no failure at any step loses a file.
#include "files/save_applications.h"

#include <gtest/gtest.h>

#include <map>

#include "files/files_support.h"
#include "shell/command_loop.h"
#include "support/scripted_program.h"

namespace kovra {
namespace {

using platform::FileOp;
using testing::CoderArtistRecords;
using testing::DirectoryNames;
using testing::TestData;
using Names = std::vector<std::string>;

// Runs SaveApplications and the SAVEIT command on a scripted machine that has its own directory,
// an emulated clock and planned file faults. A test sets the minute that will name the new file,
// saves, then compares the directory, the file bytes, LastFileName and Saved with what that save
// must leave behind. The failure tables pair a file operation with the number of the call that is
// to fail. Each table entry gets a new SavingProgram, so files and call counts do not carry over
// from one failure to the next.
constexpr int kCoderAndArtist = 2 | 1;

// A program with Coder and Artist filled in and applied for, the Save light off.
struct SavingProgram {
  SavingProgram() {
    program.records = CoderArtistRecords();
    // AppliedFor is a bit mask: 2 | 1 = 3 selects two forms at once, while the value 4 used
    // further down selects the Courier form alone.
    program.AppliedFor = kCoderAndArtist;
    program.Saved = 0;
  }
  // The emulated clock starts at 1995-01-01 00:00, so a save at minute m is named "010100mm".
  void atMinute(int minute) { run.machine.clock().setElapsedMicros(minute * 60'000'000LL); }
  // Tests compare the whole list of names, so a temporary file left behind fails them just as a
  // missing file does.
  Names files() const { return DirectoryNames(run.dir.path()); }
  platform::FaultPlan& faults() { return run.machine.files().faults(); }

  testing::ScriptedProgram run;
  // Refers into run, so run has to be declared first: members are initialised in the order of
  // their declaration.
  Program& program = run.program;
};

class SaveTest : public ::testing::Test, public SavingProgram {};

TEST_F(SaveTest, WritesTheAppliedForFormsUnderTheMinutesNameAndLightsTheSaveLight) {
  atMinute(7);
  EXPECT_TRUE(SaveApplications(program));
  EXPECT_EQ(files(), Names{"01010007.APP"});
  EXPECT_EQ(run.dir.read("01010007.APP"), TestData("coder_artist.app"));
  EXPECT_EQ(program.LastFileName, "01010007.APP");
  EXPECT_EQ(program.Saved, 1);
  EXPECT_TRUE(run.tones().empty());
  // A field of exactly one space is empty once saved; everything else is as it was.
  Records expected = CoderArtistRecords();
  expected.FieldText[kCoder][6] = expected.FieldText[kArtist][6] = "";
  EXPECT_EQ(program.records.FieldText, expected.FieldText);
}

// After the first save LastFileName equals the name the second save will use, so that file is
// replaced. A file of the new name that is not the program's own is appended to instead.
TEST_F(SaveTest, SavingTwiceInOneMinuteLeavesOneFileWithTheSecondSave) {
  atMinute(7);
  ASSERT_TRUE(SaveApplications(program));
  program.AppliedFor = 4;
  program.records.FieldText[kCourier][1] = "second";
  ASSERT_TRUE(SaveApplications(program));
  EXPECT_EQ(files(), Names{"01010007.APP"});
  // Thirty bytes cover the escape byte (1), the heading with its line end (19 + 2) and the first
  // field with its line end (6 + 2). The literal is split after \x1B because the C of COURIER is a
  // hex digit and would be read as part of the escape.
  EXPECT_EQ(run.dir.read("01010007.APP").substr(0, 30),
            "\x1B"
            "COURIER INFORMATION\r\nsecond\r\n");
}

TEST_F(SaveTest, ALaterSaveReplacesTheLoadedFile) {
  run.dir.write("02131310.APP", TestData("coder_artist.app"));
  program.LastFileName = "02131310.APP";  // as loading it left it
  atMinute(8);
  ASSERT_TRUE(SaveApplications(program));
  EXPECT_EQ(files(), Names{"01010008.APP"});
  EXPECT_EQ(program.LastFileName, "01010008.APP");
}

TEST_F(SaveTest, NothingAppliedForWritesNothingAndDeletesNothing) {
  run.dir.write("01010001.APP", "previous");
  program.LastFileName = "01010001.APP";
  program.AppliedFor = 0;
  atMinute(9);
  // Having nothing to save counts as success, and the file named by LastFileName must survive
  // because no new one takes its place.
  EXPECT_TRUE(SaveApplications(program));
  EXPECT_EQ(files(), Names{"01010001.APP"});
  EXPECT_EQ(run.dir.read("01010001.APP"), "previous");
  EXPECT_EQ(program.LastFileName, "01010001.APP");
}

TEST_F(SaveTest, AnotherFileOfTheNewNameIsKeptAndTheSectionsFollowIt) {
  run.dir.write("01010001.APP", "previous");
  run.dir.write("01010007.APP", "someone else's\nlast line without an end");
  program.LastFileName = "01010001.APP";
  atMinute(7);
  ASSERT_TRUE(SaveApplications(program));
  EXPECT_EQ(files(), Names{"01010007.APP"});
  // The sections are joined directly to the old bytes; no line end is added after the unfinished
  // last line.
  EXPECT_EQ(run.dir.read("01010007.APP"),
            "someone else's\nlast line without an end" + TestData("coder_artist.app"));
}

// A failure at any step of a save: the file system as before, the light and the name unchanged,
// no temporary file, an error tone, and a result that says so.
struct Failure {
  FileOp op;
  // Counted from 1 for that operation alone, so {Flush, 2} lets the first flush through and fails
  // the second.
  int call;
};
// Delete is not in the table because a failed delete does not fail the save; it has a test of its
// own below.
const Failure kReplacingSteps[] = {{FileOp::Open, 1},
                                   {FileOp::Write, 1},
                                   {FileOp::Flush, 1},
                                   {FileOp::Flush, 2},
                                   {FileOp::Rename, 1}};
// With a file of the new name to keep, reading it is the first open.
const Failure kAppendingSteps[] = {{FileOp::Open, 1},  {FileOp::Open, 2},  {FileOp::Write, 1},
                                   {FileOp::Flush, 1}, {FileOp::Flush, 2}, {FileOp::Rename, 1}};

void ExpectNothingChanged(SavingProgram& test, const Names& before,
                          const std::map<std::string, std::string>& contents) {
  EXPECT_EQ(test.files(), before);
  for (const auto& [name, bytes] : contents) EXPECT_EQ(test.run.dir.read(name), bytes) << name;
  EXPECT_EQ(test.program.LastFileName, "01010001.APP");
  EXPECT_EQ(test.program.Saved, 0);
  // A successful save empties this one-space field, so finding the space still there shows that a
  // failed save left the records alone.
  EXPECT_EQ(test.program.records.FieldText[kCoder][6], " ");
  // ASSERT leaves this helper when the count is wrong, which keeps the two reads of tones()[0]
  // from indexing an empty list.
  ASSERT_EQ(test.run.tones().size(), 1u);
  EXPECT_GT(test.run.tones()[0].frequency, 0);
  EXPECT_LT(test.run.tones()[0].duration, 0.5);
}

const char* OpName(FileOp op) {
  static const char* kNames[] = {"open", "write", "flush", "rename", "delete"};
  // The enumerator's value is the index, so the names must stay in the order of FileOp.
  return kNames[int(op)];
}

TEST(SaveFailure, ReplacingThePreviousFileFailsSafelyAtEveryStep) {
  for (const Failure& failure : kReplacingSteps) {
    SCOPED_TRACE(std::string(OpName(failure.op)) + " " + std::to_string(failure.call));
    SavingProgram test;
    test.run.dir.write("01010001.APP", "previous");
    test.program.LastFileName = "01010001.APP";
    test.atMinute(7);
    test.faults().failAt(failure.op, failure.call);
    EXPECT_FALSE(SaveApplications(test.program));
    ExpectNothingChanged(test, {"01010001.APP"}, {{"01010001.APP", "previous"}});
  }
}

TEST(SaveFailure, AppendingToAnotherFileFailsSafelyAtEveryStep) {
  for (const Failure& failure : kAppendingSteps) {
    SCOPED_TRACE(std::string(OpName(failure.op)) + " " + std::to_string(failure.call));
    SavingProgram test;
    test.run.dir.write("01010001.APP", "previous");
    test.run.dir.write("01010007.APP", "someone else's");
    test.program.LastFileName = "01010001.APP";
    test.atMinute(7);
    test.faults().failAt(failure.op, failure.call);
    EXPECT_FALSE(SaveApplications(test.program));
    ExpectNothingChanged(test, {"01010001.APP", "01010007.APP"},
                         {{"01010001.APP", "previous"}, {"01010007.APP", "someone else's"}});
  }
}

TEST_F(SaveTest, APreviousFileThatCannotBeDeletedStaysBesideTheCompleteNewOne) {
  run.dir.write("01010001.APP", "previous");
  program.LastFileName = "01010001.APP";
  atMinute(7);
  faults().failAt(FileOp::Delete, 1);
  // By the time the old file is deleted the new one is complete, so the save still succeeds and
  // LastFileName moves on to the new name.
  EXPECT_TRUE(SaveApplications(program));
  EXPECT_EQ(files(), (Names{"01010001.APP", "01010007.APP"}));
  EXPECT_EQ(run.dir.read("01010001.APP"), "previous");
  EXPECT_EQ(run.dir.read("01010007.APP"), TestData("coder_artist.app"));
  EXPECT_EQ(program.LastFileName, "01010007.APP");
}

TEST_F(SaveTest, TheSaveCommandLightsTheSaveLightOnlyWhenTheFileIsWritten) {
  atMinute(7);
  faults().failAt(FileOp::Rename, 1);
  CarryOutCommand(program, "SAVEIT");
  EXPECT_EQ(program.Saved, 0);
  EXPECT_EQ(program.MenuScreenState, MenuRedraw::LightsOnly);
  EXPECT_EQ(files(), Names{});
  // The planned fault hits the first rename only, so the same command now goes through on the same
  // program.
  CarryOutCommand(program, "SAVEIT");
  EXPECT_EQ(program.Saved, 1);
  EXPECT_EQ(files(), Names{"01010007.APP"});
}

}  // namespace
}  // namespace kovra
