// Music macros the fuzzer found: a note or pause with a great many dots grows by half its length
// per dot and would last for ever (an infinite wait for the caller); it stops at the longest
// sound the speaker takes, SOUND's 65535 clock ticks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "machine/clock.h"
#include "machine/machine.h"
#include "machine/speaker.h"
#include "support/recording_host.h"

namespace kovra::platform {
namespace {

constexpr double kLongestSound = 65535 * kTickSeconds;

std::string Dotted(const std::string& macro, int dots) {
  return macro + std::string(size_t(dots), '.');
}

class ManyDots : public ::testing::TestWithParam<std::string> {};

TEST_P(ManyDots, SoundNoLongerThanTheLongestSound) {
  for (int dots : {30, 2000}) {
    MusicState state;
    double total = 0;
    for (const MusicEvent& event : parseMusic(Dotted(GetParam(), dots), state)) {
      ASSERT_TRUE(std::isfinite(event.duration));
      total += event.duration;
    }
    EXPECT_NEAR(total, kLongestSound, 1e-6) << dots << " dots";
  }
}

INSTANTIATE_TEST_SUITE_P(NotePauseAndNumberedNote, ManyDots,
                         ::testing::Values("T32 L1 C", "T32 P1", "T32 L1 N40"));

TEST(ManyDots, AFewDotsStillGrowTheNoteByHalfEach) {
  MusicState state;
  const auto events = parseMusic("ML T120 L4 C...", state);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_DOUBLE_EQ(events[0].duration, 0.5 * 1.5 * 1.5 * 1.5);
}

TEST(ManyDots, PlayingSuchANoteEndsAfterTheLongestSound) {
  testing::RecordingHost host;
  Machine machine(host, {});
  machine.play(Dotted("ML C", 5000));
  ASSERT_EQ(host.tones.size(), 1u);
  EXPECT_NEAR(host.tones[0].duration, kLongestSound, 1e-6);
  EXPECT_NEAR(machine.clock().elapsedSeconds(), kLongestSound, 1e-3);
}

}  // namespace
}  // namespace kovra::platform
