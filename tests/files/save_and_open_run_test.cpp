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

TEST(SaveAndOpenRun, AFormSavedClearedAndOpenedAgainComesBackAndIsSavedInPlaceOfItsFile) {
  const auto run = RunKovraScript(
      "key Space\n"
      "key Down\nkey Enter\ntype Zed\nkey Enter\nkey Esc\n"  // the Coder form: handle "Zed"
      "key Up Right Right\nkey Enter\n"                      // Save
      "key Left Left\nkey Enter\n"                           // New
      "key Right\nkey Enter\ntext list.txt\nkey Enter\n"     // Open, the first file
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

}  // namespace
}  // namespace kovra
