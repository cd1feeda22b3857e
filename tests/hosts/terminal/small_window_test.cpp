// A terminal shrunk below 80 x 24 while a form is being typed in: the program waits for room, and
// a hang-up, a signal or a door's time limit still ends the run at once, as it would at any size:
// the typed field saved and the closing line on standard error.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>

#include "support/live_run.h"
#include "support/temp_dir.h"

namespace kovra {
namespace {

using testing::LiveRun;
using testing::SavedApplication;
using testing::TempDir;
using Clock = std::chrono::steady_clock;

constexpr char kClock[] = "1995-02-26T12:00:00";

// A DOOR.SYS of a local session with this many seconds left.
std::string LocalDoorSys(int secondsLeft) {
  std::string text = "COM0:\r\n0\r\n8\r\n1\r\n0\r\nY\r\nY\r\nY\r\nY\r\nAnn Lee\r\n";
  for (int line = 11; line <= 17; ++line) text += "x\r\n";
  return text + std::to_string(secondsLeft) + "\r\n1\r\nGR\r\n24\r\n";
}

struct CutOff {
  const char* name;
  int signal;  // 0: the door's time runs out
  int status;
  const char* reason;
};

class SmallWindow : public ::testing::TestWithParam<CutOff> {};

TEST_P(SmallWindow, ACutOffStillEndsTheRunAndSaves) {
  const CutOff& cut = GetParam();
  TempDir dir;
  std::unique_ptr<LiveRun> run;
  if (cut.signal) {
    run = LiveRun::OnPty(dir, {"--terminal", "--mute", "--clock", kClock}, 80, 25);
  } else {
    dir.write("door.sys", LocalDoorSys(7));
    run = LiveRun::OnPty(
        dir, {"--door", "door.sys", "--charset", "utf8", "--mute", "--clock", kClock}, 80, 25);
  }
  ASSERT_TRUE(run->OpenCoderForm());
  ASSERT_TRUE(run->Send("Zed"));
  ASSERT_TRUE(run->ReadUntil("d"));
  run->Resize(1, 1);
  ASSERT_TRUE(run->ReadUntil("Please make it larger."));
  const auto since = Clock::now();
  if (cut.signal) run->Signal(cut.signal);
  EXPECT_EQ(run->ExitStatus(cut.signal ? 10 : 30), cut.status) << "the run did not end";
  const double seconds = std::chrono::duration<double>(Clock::now() - since).count();
  RecordProperty("seconds_to_end", std::to_string(seconds));
  EXPECT_NE(SavedApplication(dir.path()).find("\r\nZed\r\n"), std::string::npos);
  const std::string closing = std::string(cut.reason) + "; the unsaved input was saved in";
  EXPECT_NE(dir.read("err.txt").find(closing), std::string::npos) << dir.read("err.txt");
}

INSTANTIATE_TEST_SUITE_P(Pty, SmallWindow,
                         ::testing::Values(CutOff{"Sighup", SIGHUP, 1, "the terminal hung up"},
                                           CutOff{"Sigterm", SIGTERM, 0, "told to terminate"},
                                           CutOff{"TimeLimit", 0, 0,
                                                  "the caller's time on the board ran out"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kovra
