// Save and Open through the whole program on the headless host: a form filled in, saved,
// cleared with New, opened from the list, and saved again a minute later in place of the file.
#include <gtest/gtest.h>

#include "files/files_support.h"
#include "support/run_kovra.h"

namespace kovra {
namespace {

using testing::CoderFile;
using testing::DirectoryNames;
using testing::Lines;
using testing::RunKovraScript;

// The Coder form filled in with the handle "Zed", saved, cleared with New, and Open chosen.
constexpr const char* kSavedClearedAndOpening =
    "key Space\n"
    "key Down\nkey Enter\ntype Zed\nkey Enter\nkey Esc\n"  // the Coder form: handle "Zed"
    "key Up Right Right\nkey Enter\n"                      // Save
    "key Left Left\nkey Enter\n"                           // New
    "key Right\nkey Enter\n";                              // Open

TEST(SaveAndOpenRun, AFormSavedClearedAndOpenedAgainComesBackAndIsSavedInPlaceOfItsFile) {
  const auto run = RunKovraScript(
      std::string(kSavedClearedAndOpening) +
          "text list.txt\nkey Enter\n"                           // the first file
          "key Left Down\nkey Enter\ntext coder.txt\nkey Esc\n"  // the Coder form again
          "wait 35\nkey Right Left\nwait 35\n"                   // into the next minute
          "key Up Right Right\nkey Enter\nkey Esc\n",            // Save, then Exit
      {"--clock", "1995-02-13T13:10:00"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(Lines(run.file("list.txt")).at(4).find("···········*02131310.APP*·····"),
            std::string::npos);
  EXPECT_NE(Lines(run.file("coder.txt")).at(4).find("Handle:Zed···"), std::string::npos);
  std::vector<std::string> applicationFiles;
  for (const auto& name : DirectoryNames(run.dir)) {
    if (name.ends_with(".APP")) applicationFiles.push_back(name);
  }
  EXPECT_EQ(applicationFiles, std::vector<std::string>{"02131311.APP"});
  EXPECT_EQ(run.file("02131311.APP"), CoderFile("Zed"));
}

// The right button held down on the file list and let go again chooses nothing and leaves
// nothing: the list stays with its selection, and Enter then opens the file.
TEST(SaveAndOpenRun, TheRightButtonHeldOnTheFileListChangesNothing) {
  const auto run = RunKovraScript(
      std::string(kSavedClearedAndOpening) +
          "mouse 300 72\nmouse 300 72 right\nmouse 300 72 none\n"  // on the first entry's row
          "text list.txt\nkey Enter\n"
          "key Left Down\nkey Enter\ntext coder.txt\nkey Esc\nkey Esc\n",
      {"--clock", "1995-02-13T13:10:00"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto list = Lines(run.file("list.txt"));
  ASSERT_GT(list.size(), 4u);
  EXPECT_NE(list[4].find("···········*02131310.APP*·····"), std::string::npos);
  EXPECT_NE(Lines(run.file("coder.txt")).at(4).find("Handle:Zed···"), std::string::npos);
}

}  // namespace
}  // namespace kovra
