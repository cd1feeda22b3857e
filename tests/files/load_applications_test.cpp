// Loading one chosen file: what it replaces, what it keeps, and files that cannot be read.
#include "files/load_applications.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "files/files_support.h"
#include "files/save_applications.h"
#include "support/scripted_program.h"

namespace kovra {
namespace {

using testing::TestData;

// Each test gets a fresh fixture, so the tables start empty and no file or fault carries over from
// another test.
class LoadTest : public ::testing::Test {
 protected:
  testing::ScriptedProgram run;
  // Has to stay below run, which it is bound to: members are initialised in order of declaration.
  Program& program = run.program;
};

TEST_F(LoadTest, ASavedFileFillsItsFormsSetsTheirBitsAndBecomesTheFileToReplace) {
  run.dir.write("02131310.APP", TestData("coder_artist.app"));
  program.records.FieldText[kRequest][2] = "kept";
  program.AppliedFor = 32;
  ASSERT_TRUE(LoadApplicationFile(program, "02131310.APP"));
  EXPECT_EQ(program.records.FieldText[kCoder][17], "C, Pascal, asm");
  // A field left unfilled comes back differently by form: one blank for Coder, an empty string for
  // Artist.
  EXPECT_EQ(program.records.FieldText[kCoder][7], " ");
  EXPECT_EQ(program.records.FieldText[kArtist][7], "");
  EXPECT_EQ(program.records.FieldText[kArtist][70], "last artist line");
  EXPECT_EQ(program.records.FieldText[kRequest][2], "kept");
  // The bits of the two loaded forms join the one already there: 32 | 2 | 1 = 35.
  EXPECT_EQ(program.AppliedFor, 32 | 2 | 1);
  EXPECT_EQ(program.LastFileName, "02131310.APP");
}

TEST_F(LoadTest, AFileThatVanishedOrCannotBeOpenedChangesNothing) {
  program.records.FieldText[kCoder][1] = "mine";
  program.LastFileName = "01010001.APP";
  const auto before = program.records.FieldText;
  EXPECT_FALSE(LoadApplicationFile(program, "02131310.APP"));
  // The first attempt failed for want of a file. Now the file exists and is valid, so the second
  // failure can come only from the injected fault.
  run.dir.write("02131310.APP", TestData("coder_artist.app"));
  run.machine.files().faults().failAt(platform::FileOp::Open, 1);
  EXPECT_FALSE(LoadApplicationFile(program, "02131310.APP"));
  EXPECT_EQ(program.records.FieldText, before);
  EXPECT_EQ(program.AppliedFor, 0);
  EXPECT_EQ(program.LastFileName, "01010001.APP");
}

TEST_F(LoadTest, WhatOurSaveWroteLoadsBackIntoEveryForm) {
  for (int kind = 1; kind <= kKinds; ++kind) {
    for (int field = 1; field <= program.records.FieldCount[kind]; ++field) {
      // Every field gets a text of its own, such as one starting "2, field 17", so a swapped form
      // or shifted line shows up. Comma, quotes and a byte above 127 test that such characters
      // survive the round trip.
      program.records.FieldText[kind][field] =
          std::to_string(kind) + ", field " + std::to_string(field) + " \"\xE9t\xE9\"";
    }
  }
  // 127 sets all seven bits from 1 to 64, and the load has to rebuild it from zero.
  program.AppliedFor = 127;
  const auto written = program.records.FieldText;
  ASSERT_TRUE(SaveApplications(program));
  // Wiped between save and load, so that a match can come only from the file.
  program.records = Records{};
  program.AppliedFor = 0;
  ASSERT_TRUE(LoadApplicationFile(program, program.LastFileName));
  EXPECT_EQ(program.records.FieldText, written);
  EXPECT_EQ(program.AppliedFor, 127);
}

// What may stand under a listed name by the time it is chosen: each is refused at once, without
// following, waiting or reading it whole, and changes nothing.
struct Swapped {
  const char* name;
  // Creates the thing at the given path, which must be free at that moment.
  std::function<void(const std::filesystem::path&)> make;
};

TEST_F(LoadTest, ANameSwappedForWhatIsNoApplicationFileChangesNothing) {
  namespace fs = std::filesystem;
  // The link's target is a valid application, so a refusal is due to the link itself and not to
  // bad contents.
  run.dir.write("real.app", TestData("coder_artist.app"));
  const Swapped swaps[] = {
      {"a link to an application", [](const fs::path& at) { fs::create_symlink("real.app", at); }},
      {"a FIFO", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0644), 0); }},
      {"a folder", [](const fs::path& at) { fs::create_directory(at); }},
      {"a file larger than an application can be",
       [](const fs::path& at) {
         const int fd = open(at.c_str(), O_WRONLY | O_CREAT, 0644);
         // One byte over the limit, made by stretching the empty file, so no data has to be
         // written.
         ASSERT_EQ(ftruncate(fd, off_t(platform::FileSystem::kMaxApplicationBytes) + 1), 0);
         close(fd);
       }},
      {"a file without a section",
       [](const fs::path& at) { std::ofstream(at) << "CODER INFORMATION, but no ESC\r\n"; }},
  };
  program.records.FieldText[kCoder][1] = "mine";
  program.LastFileName = "01010001.APP";
  const auto before = program.records.FieldText;
  for (const Swapped& swap : swaps) {
    SCOPED_TRACE(swap.name);
    const fs::path at = run.dir.path() / "02131310.APP";
    // Clears the previous round's item, folder included, since a link or FIFO cannot be created
    // over an existing name. A link is removed itself, leaving real.app in place.
    fs::remove_all(at);
    // A failed ASSERT inside make returns from that lambda only, so the checks below still run.
    swap.make(at);
    EXPECT_FALSE(LoadApplicationFile(program, "02131310.APP"));
    EXPECT_EQ(program.records.FieldText, before);
    EXPECT_EQ(program.AppliedFor, 0);
    // CurrentKind must keep its starting value too, as no form was loaded.
    EXPECT_EQ(program.CurrentKind, kNoForm);
    EXPECT_EQ(program.LastFileName, "01010001.APP");
  }
}

}  // namespace
}  // namespace kovra
