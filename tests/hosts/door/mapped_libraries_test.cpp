// What a door's process maps: SDL2 and the display, audio and system libraries it pulls in are
// loaded only by a run that opens the window or the speaker, libpng and zlib only by one that
// writes a PNG. Thousands of callers on one board would each map them, and the loader would
// relocate them at every call's start.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "support/live_run.h"
#include "support/temp_dir.h"

namespace kovra {
namespace {

using testing::LiveRun;
using testing::TempDir;

constexpr char kClock[] = "1995-02-26T12:00:00";

std::string MappedFiles(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::stringstream text;
  text << maps.rdbuf();
  return text.str();
}

struct SilentRun {
  const char* name;
  std::function<std::unique_ptr<LiveRun>(const TempDir&)> start;
};

class MappedLibraries : public ::testing::TestWithParam<SilentRun> {};

// On the Coder form, after the disclaimer and the menu were drawn.
TEST_P(MappedLibraries, ARunWithoutWindowOrSpeakerMapsNoneOfSdlOrPng) {
  TempDir dir;
  const std::unique_ptr<LiveRun> run = GetParam().start(dir);
  ASSERT_TRUE(run->OpenCoderForm()) << run->output() << dir.read("err.txt");
  const std::string maps = MappedFiles(run->pid());
  ASSERT_NE(maps.find("/libc.so"), std::string::npos) << maps;
  for (const char* library :
       {"libSDL2", "libasound", "libpulse", "libX11", "libwayland", "libdbus", "libsystemd",
        "libFLAC", "libvorbis", "libgcrypt", "libpng", "libz."}) {
    EXPECT_EQ(maps.find(library), std::string::npos) << library << " is mapped:\n" << maps;
  }
  run->HangUp();
  EXPECT_TRUE(run->ExitStatus());
}

INSTANTIATE_TEST_SUITE_P(
    Silent, MappedLibraries,
    ::testing::Values(
        SilentRun{"Door",
                  [](const TempDir& dir) {
                    auto door = LiveRun::AsDoor(dir, LiveRun::TelnetDropFile(),
                                                {"--mute", "--clock", kClock});
                    door->Send(LiveRun::TelnetHello(80, 25));
                    return door;
                  }},
        SilentRun{"MutedTerminal",
                  [](const TempDir& dir) {
                    return LiveRun::OnPty(dir, {"--terminal", "--mute", "--clock", kClock}, 80, 25);
                  }}),
    [](const ::testing::TestParamInfo<SilentRun>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kovra
