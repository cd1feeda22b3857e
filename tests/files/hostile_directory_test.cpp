// The whole program saving and loading in a directory where someone has planted links, FIFOs,
// huge sparse files, files with other line ends and files that are no application, and where
// another run saves at the same moment. Nothing may be written through a link, copied from one,
// waited on, read whole, deleted unread, or lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "files/files_support.h"
#include "support/run_kovra.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;
using testing::CoderFile;
using testing::DirectoryNames;
using testing::RunKovraScriptIn;
using testing::TempDir;

constexpr char kSaveName[] = "02261200.APP";  // a save at the --clock moment below
constexpr char kClock[] = "1995-02-26T12:00:00";

// The Coder form's Handle filled in with `handle`, then Save and Exit.
std::string SaveScript(const std::string& handle) {
  return "key Space\nkey Down\nkey Enter\ntype " + handle +
         "\nkey Enter\nkey Esc\nkey Up Right Right\nkey Enter\nkey Esc\n";
}

// Open chosen at once, its first entry loaded, then the Coder form filled in and saved.
std::string OpenThenSaveScript(const std::string& handle) {
  return "key Space\nkey Right\nkey Enter\nkey Enter\n"
         "key Left Down\nkey Enter\ntype " +
         handle + "\nkey Enter\nkey Esc\nkey Up Right Right\nkey Enter\nkey Esc\n";
}

bool ErrorToneSounded(const testing::KovraRun& run) {
  return run.file("sound.txt").find(" 220 ") != std::string::npos;
}

constexpr off_t kThirtyGigabytes = off_t(30) << 30;

void MakeSparse(const fs::path& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, kThirtyGigabytes), 0);
  close(fd);
}

struct Planted {
  const char* name;
  std::function<void(const TempDir&)> plant;
  std::function<void(const TempDir&)> expectUntouched;
  bool saveFails;  // the save reports failure with the error tone, the planted thing stays
};
void PrintTo(const Planted& planted, std::ostream* out) {
  *out << planted.name;
}

const Planted kPlanted[] = {
    {"ALinkAtTheOldTemporaryName",
     [](const TempDir& dir) {
       dir.write("victim.txt", "precious");
       fs::create_symlink("victim.txt", dir.path() / ".02261200.APP.saving");
     },
     [](const TempDir& dir) {
       EXPECT_EQ(dir.read("victim.txt"), "precious");
       EXPECT_TRUE(fs::is_symlink(dir.path() / ".02261200.APP.saving"));
       EXPECT_FALSE(fs::is_symlink(dir.path() / kSaveName));
     },
     false},
    {"ALinkAtTheSaveName",
     [](const TempDir& dir) {
       dir.write("secret.key", "PRIVATE KEY");
       fs::create_symlink("secret.key", dir.path() / kSaveName);
     },
     [](const TempDir& dir) {
       EXPECT_EQ(dir.read("secret.key"), "PRIVATE KEY");
       EXPECT_EQ(fs::read_symlink(dir.path() / kSaveName), "secret.key");
     },
     true},
    {"AFifoAtTheSaveName",
     [](const TempDir& dir) { ASSERT_EQ(mkfifo((dir.path() / kSaveName).c_str(), 0644), 0); },
     [](const TempDir& dir) { EXPECT_TRUE(fs::is_fifo(dir.path() / kSaveName)); }, true},
    {"AHugeSparseFileAtTheSaveName", [](const TempDir& dir) { MakeSparse(dir.path() / kSaveName); },
     [](const TempDir& dir) {
       EXPECT_EQ(fs::file_size(dir.path() / kSaveName), uintmax_t(kThirtyGigabytes));
     },
     true},
};

class SavingBeside : public ::testing::TestWithParam<Planted> {};

// Never writes through, copies from, waits on or reads whole what lies beside the save.
TEST_P(SavingBeside, StaysSafe) {
  const Planted& planted = GetParam();
  auto dir = std::make_shared<TempDir>();
  planted.plant(*dir);
  const auto run =
      RunKovraScriptIn(dir, SaveScript("Zed"), {"--clock", kClock, "--sound-log", "sound.txt"});
  // A run that ends with the input its save failed to keep says so in its status.
  ASSERT_EQ(run.status, planted.saveFails ? 3 : 0) << run.err;
  planted.expectUntouched(*dir);
  EXPECT_EQ(ErrorToneSounded(run), planted.saveFails);
  if (!planted.saveFails) {
    EXPECT_EQ(dir->read(kSaveName), CoderFile("Zed"));
  }
}

INSTANTIATE_TEST_SUITE_P(HostileDirectory, SavingBeside, ::testing::ValuesIn(kPlanted),
                         [](const auto& info) { return std::string(info.param.name); });

// Opened and saved at once, the file comes back with CR LF line ends and every field as it was.
TEST(HostileDirectory, AFileWithLoneCarriageReturnsLoadsAsItsSectionsAndIsReplacedByTheSave) {
  auto dir = std::make_shared<TempDir>();
  const std::string crlf = testing::TestData("coder_artist.app");
  std::string crOnly;
  for (char c : crlf) {
    if (c != '\n') crOnly.push_back(c);
  }
  dir->write("01010000.APP", crOnly);
  const auto run = RunKovraScriptIn(
      dir, "key Space\nkey Right\nkey Enter\nkey Enter\nkey Right\nkey Enter\nkey Esc\n",
      {"--clock", kClock});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(dir->has("01010000.APP"));
  EXPECT_EQ(dir->read(kSaveName), crlf);
}

struct NoApplication {
  const char* name;
  std::function<void(const fs::path&)> make;
};
void PrintTo(const NoApplication& file, std::ostream* out) {
  *out << file.name;
}

class OpeningNoApplication : public ::testing::TestWithParam<NoApplication> {};

// The file is listed and chosen, but yields no section: nothing is loaded, and the save that
// follows writes a file of its own and leaves the chosen one where it is.
TEST_P(OpeningNoApplication, LoadsNothingAndTheNextSaveKeepsIt) {
  auto dir = std::make_shared<TempDir>();
  const fs::path chosen = dir->path() / "01010000.APP";
  GetParam().make(chosen);
  const auto before = fs::file_size(chosen);
  const auto run = RunKovraScriptIn(dir, OpenThenSaveScript("Zed"), {"--clock", kClock});
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_TRUE(fs::exists(chosen));
  EXPECT_EQ(fs::file_size(chosen), before);
  EXPECT_EQ(dir->read(kSaveName), CoderFile("Zed"));
}

INSTANTIATE_TEST_SUITE_P(
    HostileDirectory, OpeningNoApplication,
    ::testing::Values(NoApplication{"PlainText",
                                    [](const fs::path& path) {
                                      std::ofstream(path, std::ios::binary)
                                          << "Dear KoVRA,\r\nplease find my work attached.\r\n";
                                    }},
                      NoApplication{"HugeSparseFile",
                                    [](const fs::path& path) { MakeSparse(path); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Two runs started together save into one directory in the same minute, round after round:
// every run's section ends up in a file, whichever came first.
TEST(HostileDirectory, TwoRunsSavingInTheSameMinuteBothKeepTheirSave) {
  constexpr int kRounds = 60;
  for (int round = 0; round < kRounds; ++round) {
    auto dir = std::make_shared<TempDir>();
    const auto runs = testing::RunKovraScriptsTogether(
        dir, {SaveScript("Alpha"), SaveScript("Bravo")}, {"--clock", kClock});
    ASSERT_EQ(runs[0].status, 0) << runs[0].err;
    ASSERT_EQ(runs[1].status, 0) << runs[1].err;
    std::string saved;
    for (const auto& name : DirectoryNames(dir->path())) {
      if (name.ends_with(".APP")) saved += dir->read(name);
    }
    const bool alpha = saved.find(CoderFile("Alpha")) != std::string::npos;
    const bool bravo = saved.find(CoderFile("Bravo")) != std::string::npos;
    EXPECT_TRUE(alpha && bravo) << "round " << round << ": " << (alpha ? "Bravo" : "Alpha")
                                << "'s save was lost";
  }
}

}  // namespace
}  // namespace kovra
