// Where applications go: --dir through the real binary, and how paths are shown to the user.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "files/files_support.h"
#include "machine/folder.h"
#include "support/run_kovra.h"

namespace kovra {
namespace {

using testing::CoderFile;
using testing::DirectoryNames;
using testing::Lines;
using testing::RunKovraArgs;
using testing::RunKovraScript;

// Space leaves the disclaimer. The keys that follow depend on where the highlight stands after
// each form or command, so a change in the menu's order breaks this script.
constexpr char kSaveCoder[] =
    "key Space\n"
    "key Down\nkey Enter\ntype Zed\nkey Enter\nkey Esc\n"  // the Coder form: handle "Zed"
    "key Up Right Right\nkey Enter\nkey Esc\n";            // Save, then Exit

// The folder is given relative to the run's own folder, two levels deep and with a closing slash,
// and neither level exists yet. The clock is fixed because the file takes its name from it:
// February 13, 13:10 gives 02131310.APP.
TEST(FolderOption, SavesGoIntoTheFolderMadeForThemAndTheFileListReadsIt) {
  const auto first =
      RunKovraScript(kSaveCoder, {"--clock", "1995-02-13T13:10:00", "--dir", "forms/kovra/"});
  ASSERT_EQ(first.status, 0) << first.err;
  const auto folder = first.dir / "forms" / "kovra";
  EXPECT_EQ(DirectoryNames(folder), std::vector<std::string>{"02131310.APP"});
  EXPECT_EQ(first.file("forms/kovra/02131310.APP"), CoderFile("Zed"));
  // Gathers the applications left in the folder the program ran in; with `--dir` there must be
  // none.
  std::vector<std::string> here;
  for (const auto& name : DirectoryNames(first.dir)) {
    if (name.ends_with(".APP")) here.push_back(name);
  }
  EXPECT_TRUE(here.empty());
  // The message names the whole path, not the relative one given on the command line.
  EXPECT_EQ(first.err, "kovra: saved 02131310.APP in " + platform::shownPath(folder) + "\n");

  // A second run elsewhere lists and opens what the first one saved.
  const auto second =
      RunKovraScript("key Space\nkey Right\nkey Enter\ntext list.txt\nkey Enter\nkey Esc\n",
                     {"--dir", folder.string()});
  ASSERT_EQ(second.status, 0) << second.err;
  // `at` throws if the list has fewer than five lines, which fails the test instead of reading
  // past the end.
  EXPECT_NE(Lines(second.file("list.txt")).at(4).find("*02131310.APP*"), std::string::npos);
  EXPECT_EQ(second.err, "kovra: loaded 02131310.APP\n");
}

// script.txt is the script file of the run itself, so the first case names a file as the folder
// and the second asks for a folder inside a file. The empty output shows that the run stopped
// without the closing notice.
TEST(FolderOption, AFolderThatCannotBeUsedStopsTheRunWithTheReason) {
  struct Case {
    const char* dir;
    const char* says;
  } const cases[] = {
      {"script.txt", "script.txt is not a folder"},
      {"script.txt/inside", "cannot make the folder "},
  };
  for (const auto& bad : cases) {
    const auto run = RunKovraScript(kSaveCoder, {"--dir", bad.dir});
    EXPECT_EQ(run.status, 1) << bad.dir;
    EXPECT_NE(run.err.find(bad.says), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "") << bad.dir;
  }
  // A missing value is a usage error with status 2, unlike a folder that fails with status 1.
  EXPECT_EQ(RunKovraArgs({"--dir"}).status, 2);
}

TEST(FolderOption, PathsInsideTheHomeFolderAreShownFromTilde) {
  // Copied before `setenv`, which may make the pointer from `getenv` invalid.
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("HOME", "/home/ann/", 1);
  struct Case {
    const char* path;
    const char* shown;
  } const cases[] = {
      {"/home/ann/kovra", "~/kovra"},
      {"/home/ann", "~"},
      {"/home/anna/kovra", "/home/anna/kovra"},
      {"/tmp/kovra", "/tmp/kovra"},
  };
  // EXPECT and not ASSERT, so that a failure still reaches the line that puts HOME back. The set
  // value ends in a slash, and /home/anna shares its letters without being inside it.
  for (const auto& c : cases) EXPECT_EQ(platform::shownPath(c.path), c.shown) << c.path;
  ::setenv("HOME", home.c_str(), 1);
}

}  // namespace
}  // namespace kovra
