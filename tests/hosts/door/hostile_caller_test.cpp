// A door's caller over TCP on 127.0.0.1, played by the test itself on the raw socket: one that
// shrinks its window to nothing and hangs up, one that floods the line, one that hangs up right
// after its last keys. None of them can wedge the door, grow its memory or lose what was typed.
#include <gtest/gtest.h>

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

// The door is never held up by a caller; a bound generous enough for a loaded machine.
constexpr double kEndSeconds = 10;
// Peak resident memory allowed under a flood, whatever is sent (the door itself needs ~8 MB).
constexpr long kFloodPeakKilobytes = 20 << 10;

std::string Naws(int cols, int rows) {
  const auto byte = [](int value) { return char(uint8_t(value)); };
  return std::string("\xff\xfa\x1f") + byte(cols >> 8) + byte(cols) + byte(rows >> 8) + byte(rows) +
         "\xff\xf0";
}

class HostileCaller : public ::testing::Test {
 protected:
  // Calls the door from a window of 80 x 25 and types Zed into the Coder form's Handle field.
  void CallAndTypeZed() {
    door = LiveRun::AsDoor(dir, LiveRun::TelnetDropFile(),
                           {"--mute", "--clock", "1995-02-26T12:00:00"});
    ASSERT_TRUE(door->Send(LiveRun::TelnetHello(80, 25)));
    ASSERT_TRUE(door->OpenCoderForm());
    ASSERT_TRUE(door->Send("Zed"));
    ASSERT_TRUE(door->ReadUntil("d"));  // drawn after "Ze"
  }
  // Hangs up; the door must end with the hang-up's status, the field saved.
  void HangUpAndExpectSaved(const std::string& handle) {
    const auto cut = Clock::now();
    door->HangUp();
    EXPECT_EQ(door->ExitStatus(kEndSeconds), 1) << "the door did not end after the hang-up";
    const double seconds = std::chrono::duration<double>(Clock::now() - cut).count();
    RecordProperty("seconds_to_end", std::to_string(seconds));
    EXPECT_NE(SavedApplication(dir.path()).find("\r\n" + handle), std::string::npos)
        << SavedApplication(dir.path()) << dir.read("err.txt");
    EXPECT_NE(dir.read("err.txt").find("hung up; the unsaved input was saved in"),
              std::string::npos)
        << dir.read("err.txt");
  }

  TempDir dir;
  std::unique_ptr<LiveRun> door;
};

// NAWS 1x1 makes the door wait for room; 80x25 ends the wait, 1x1 again and a hang-up end the
// run as any hang-up does.
TEST_F(HostileCaller, AWindowTooSmallThenAHangUp) {
  CallAndTypeZed();
  ASSERT_TRUE(door->Send(Naws(1, 1)));
  ASSERT_TRUE(door->ReadUntil("Please make it larger."));
  door->Forget();
  ASSERT_TRUE(door->Send(Naws(80, 25)));
  ASSERT_TRUE(door->ReadUntil("Handle:")) << "the door did not see the window grow";
  ASSERT_TRUE(door->Send(Naws(1, 1)));
  ASSERT_TRUE(door->ReadUntil("Please make it larger."));
  HangUpAndExpectSaved("Zed");
}

struct Flood {
  const char* name;
  std::string pattern;
  std::string handle;  // what the Handle field holds then
};

class FloodedDoor : public HostileCaller, public ::testing::WithParamInterface<Flood> {};

// 200 MB as fast as loopback takes it: the door's memory stays bounded, it still answers the
// telnet protocol, and a hang-up still saves.
TEST_P(FloodedDoor, MemoryStaysBoundedAndTheDoorAnswers) {
  CallAndTypeZed();
  ASSERT_TRUE(door->Flood(GetParam().pattern, 200u << 20));
  door->Forget();
  ASSERT_TRUE(door->Send("\xff\xfd\x05"));  // DO STATUS, which the door refuses
  EXPECT_TRUE(door->ReadUntil("\xff\xfc\x05")) << "the door no longer answers";
  const long peak = door->PeakKilobytes();
  RecordProperty("peak_kilobytes", std::to_string(peak));
  // AddressSanitizer keeps freed memory in quarantine (256 MB by default): the bound is the
  // real build's.
  if (!KOVRA_SANITIZED) {
    EXPECT_LT(peak, kFloodPeakKilobytes);
  }
  HangUpAndExpectSaved(GetParam().handle);
}

INSTANTIATE_TEST_SUITE_P(Door, FloodedDoor,
                         ::testing::Values(Flood{"IacNop", "\xff\xf1", "Zed\r\n"},
                                           Flood{"Text", "x", "xxx"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The last keys before the line drops count as typed.
TEST_F(HostileCaller, KeysRightBeforeAHangUpAreSaved) {
  door =
      LiveRun::AsDoor(dir, LiveRun::TelnetDropFile(), {"--mute", "--clock", "1995-02-26T12:00:00"});
  ASSERT_TRUE(door->Send(LiveRun::TelnetHello(80, 25)));
  ASSERT_TRUE(door->OpenCoderForm());
  ASSERT_TRUE(door->Send("Hello"));
  HangUpAndExpectSaved("Hello\r\n");
}

}  // namespace
}  // namespace kovra
