// `kovra --telnet` as systemd's socket activation runs it for each connection (Accept=yes):
// a telnet caller with no names reaches the menu in code page 437, fills a form and saves the
// headless host's file; a hang-up saves what was typed; --minutes ends the call. Skipped where
// systemd-socket-activate, socat, telnet, python3 or tmux is missing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "hosts/door/door_call.h"
#include "support/run_kovra.h"
#include "support/screen_rows.h"
#include "support/temp_dir.h"

namespace kovra {
namespace {

using testing::RowsText;
using testing::RunKovraArgs;
using testing::RunKovraScript;
using testing::TelnetServiceCall;
using testing::TempDir;

constexpr char kClock[] = "1995-02-26T12:00:00";

// The .APP file a save in the headless host gives for these keys ("" for none).
std::string HeadlessSave(const std::string& keys) {
  const auto headless = RunKovraScript(keys, {"--clock", kClock});
  EXPECT_EQ(headless.status, 0) << headless.err;
  return headless.file("02261200.APP");
}

// The first .APP file that appears in `dir` within `seconds` ("" for none).
std::string SavedFile(const TempDir& dir, double seconds) {
  for (int i = 0; i < int(seconds * 10); ++i) {
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      if (entry.path().extension() == ".APP") return entry.path().filename().string();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return "";
}

class TelnetService : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TelnetServiceCall::Available())
      GTEST_SKIP() << "systemd-socket-activate, socat, telnet, python3 or tmux missing";
  }
  // Calls, and types the handle Zed into the Coder form.
  void CallAndTypeAHandle(std::vector<std::string> args = {}) {
    args.insert(args.end(), {"--mute", "--clock", kClock});
    call.emplace(dir, args, 80, 24);
    ASSERT_TRUE(terminal().WaitForText("Press a key to continue."));
    terminal().Keys({"Space"});
    ASSERT_TRUE(terminal().WaitForText("Navigation"));
    terminal().Keys({"Down", "Enter"});
    // A caller with no names: the form starts empty.
    ASSERT_TRUE(terminal().WaitForText("Handle:")) << RowsText(terminal().Screen());
    EXPECT_EQ(RowsText(terminal().Screen()).find("Handle:Zed"), std::string::npos);
    terminal().Type("Zed");
    ASSERT_TRUE(terminal().WaitForText("Handle:Zed")) << RowsText(terminal().Screen());
  }
  testing::TmuxSession& terminal() { return call->terminal(); }

  TempDir dir;
  std::optional<TelnetServiceCall> call;
};

TEST_F(TelnetService, ACallerFillsAFormAndSavesTheHeadlessHostsFile) {
  const std::string expected = HeadlessSave(
      "key Space\nkey Down\nkey Enter\ntype Zed\nkey Enter\nkey Esc\n"
      "key Up Right Right\nkey Enter\nkey Esc\n");
  ASSERT_FALSE(expected.empty());
  CallAndTypeAHandle();
  terminal().Keys({"Enter", "Escape"});
  ASSERT_TRUE(terminal().WaitForText("Navigation"));
  terminal().Keys({"Up", "Right", "Right", "Enter"});  // Save
  const std::string saved = SavedFile(dir, 20);
  ASSERT_FALSE(saved.empty()) << RowsText(terminal().Screen());
  terminal().Keys({"Escape"});
  ASSERT_EQ(call->Status(), 0) << dir.read("telnet.err");
  EXPECT_EQ(dir.read(saved), expected);
}

TEST_F(TelnetService, AHangUpSavesWhatWasTyped) {
  const std::string expected = HeadlessSave(
      "key Space\nkey Down\nkey Enter\ntype Zed\nkey Enter\nkey Esc\n"
      "key Up Right Right\nkey Enter\nkey Esc\n");
  CallAndTypeAHandle();
  call->HangUp();
  ASSERT_EQ(call->Status(), 1);
  const std::string saved = SavedFile(dir, 1);
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(dir.read(saved), expected);
  EXPECT_NE(dir.read("telnet.err").find("hung up"), std::string::npos) << dir.read("telnet.err");
}

// The shortest limit there is, a minute: what was typed is saved and the call ends.
TEST_F(TelnetService, WhenTheMinutesAreUpTheInputIsSavedAndTheCallEnds) {
  CallAndTypeAHandle({"--minutes", "1"});
  EXPECT_EQ(call->Status(75), 0);
  const std::string saved = SavedFile(dir, 1);
  ASSERT_FALSE(saved.empty());
  EXPECT_NE(dir.read(saved).find("Zed"), std::string::npos);
  EXPECT_NE(dir.read("telnet.err").find("ran out"), std::string::npos) << dir.read("telnet.err");
}

TEST(TelnetStart, WithoutAConnectionOnStandardInputItSaysSoWithStatus1) {
  const auto run = RunKovraArgs({"--telnet", "--mute"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("standard input is not a socket"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace kovra
