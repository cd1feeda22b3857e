// The save folder changed under a running program (the terminal host on a pseudo-terminal):
// removed or moved away, the next save makes it again at its path and says so; replaced by a
// link, the save follows nothing and fails, and the run, ended with that input unsaved, exits
// with status 3 and says why.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "files/files_support.h"
#include "support/live_run.h"
#include "support/temp_dir.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;
using testing::LiveRun;
using testing::SavedApplication;
using testing::TempDir;

enum class Change { Removed, MovedAway, ReplacedByLink };

struct FolderCase {
  const char* name;
  Change change;
  bool savedAtPath;
  int status;
  const char* message;  // on standard error
};

class SaveFolder : public ::testing::TestWithParam<FolderCase> {};

// The text of err.txt once it holds `text`, or after 10 seconds.
std::string ErrorsOnceThey(const TempDir& dir, const std::string& text) {
  for (int i = 0; i < 200 && dir.read("err.txt").find(text) == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return dir.read("err.txt");
}

TEST_P(SaveFolder, ChangedMidRun) {
  const FolderCase& c = GetParam();
  TempDir dir;
  const fs::path apps = dir.path() / "apps", away = dir.path() / "away",
                 elsewhere = dir.path() / "elsewhere";
  fs::create_directory(apps);
  fs::create_directory(elsewhere);
  auto run = LiveRun::OnPty(
      dir, {"--terminal", "--mute", "--clock", "1995-02-26T12:00:00", "--dir", "apps"}, 80, 30);
  ASSERT_TRUE(run->OpenCoderForm());
  ASSERT_TRUE(run->Send("Zed\r\x1b"));
  ASSERT_TRUE(run->ReadUntil("Navigation"));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));

  switch (c.change) {
    case Change::Removed:
      fs::remove_all(apps);
      break;
    case Change::MovedAway:
      fs::rename(apps, away);
      break;
    case Change::ReplacedByLink:
      fs::rename(apps, away);
      fs::create_directory_symlink(elsewhere, apps);
      break;
  }
  ASSERT_TRUE(run->Send("\x1b[A\x1b[C\x1b[C\r"));  // Save
  const std::string err = ErrorsOnceThey(dir, "save");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_TRUE(run->Send("\x1b"));  // Exit
  EXPECT_EQ(run->ExitStatus(), c.status);
  const std::string errors = dir.read("err.txt");
  EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
  if (c.savedAtPath) {
    EXPECT_TRUE(fs::is_directory(apps) && !fs::is_symlink(apps));
    EXPECT_EQ(SavedApplication(apps), testing::CoderFile("Zed"));
  }
  EXPECT_EQ(SavedApplication(away), "");
  EXPECT_EQ(SavedApplication(elsewhere), "");
}

INSTANTIATE_TEST_SUITE_P(
    Run, SaveFolder,
    ::testing::Values(FolderCase{"Removed", Change::Removed, true, 0,
                                 "the folder was gone and has been made again"},
                      FolderCase{"MovedAway", Change::MovedAway, true, 0,
                                 "the folder was gone and has been made again"},
                      // The run ends with the input unsaved: status 3 and why.
                      FolderCase{"ReplacedByLink", Change::ReplacedByLink, false, 3,
                                 "has been replaced by a link, which is not followed)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kovra
