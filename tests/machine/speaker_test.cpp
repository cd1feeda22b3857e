#include "machine/speaker.h"

#include <gtest/gtest.h>

#include <cmath>

#include "machine/machine.h"
#include "support/recording_host.h"

namespace kovra::platform {
namespace {

TEST(Speaker, ForegroundSoundsFollowOneAnotherAndHoldTheCallerToTheEnd) {
  Speaker speaker;
  double wait = -1;
  EXPECT_EQ(speaker.schedule(1.0, 440, 0.5, &wait), (ToneEvent{1.0, 440, 0.5}));
  EXPECT_DOUBLE_EQ(wait, 1.5);
  // Asked for before the first one ended, the next starts when it ends.
  EXPECT_EQ(speaker.schedule(1.2, 880, 0.25, &wait), (ToneEvent{1.5, 880, 0.25}));
  EXPECT_DOUBLE_EQ(wait, 1.75);
  // After a silence it starts at once.
  EXPECT_EQ(speaker.schedule(3.0, 100, 0.1, &wait), (ToneEvent{3.0, 100, 0.1}));
}

TEST(Speaker, BackgroundCallerWaitsOnlyWhileTheQueueIsFull) {
  Speaker speaker;
  speaker.setBackground(true);
  double wait = -1;
  for (size_t i = 0; i < Speaker::kQueueSize; ++i) {
    const ToneEvent event = speaker.schedule(0.0, 440, 0.1, &wait);
    EXPECT_NEAR(event.start, 0.1 * double(i), 1e-12);
    EXPECT_EQ(wait, 0.0) << i;
  }
  // The 33rd has to wait for the first to play out and free its slot.
  EXPECT_NEAR(speaker.schedule(0.0, 440, 0.1, &wait).start, 3.2, 1e-12);
  EXPECT_NEAR(wait, 0.1, 1e-12);
  // Once the caller has waited, the next one again needs the next slot.
  speaker.schedule(0.1, 440, 0.1, &wait);
  EXPECT_NEAR(wait, 0.2, 1e-12);
}

TEST(Speaker, ForegroundSoundAfterBackgroundOnesWaitsForThemAll) {
  Speaker speaker;
  speaker.setBackground(true);
  double wait = -1;
  for (int i = 0; i < 4; ++i) speaker.schedule(0.0, 440, 0.5, &wait);
  speaker.setBackground(false);
  EXPECT_EQ(speaker.schedule(0.0, 880, 0.5, &wait), (ToneEvent{2.0, 880, 0.5}));
  EXPECT_DOUBLE_EQ(wait, 2.5);
}

class MachineSound : public ::testing::Test {
 protected:
  testing::RecordingHost host;
  Machine machine{host, {}};
};

TEST_F(MachineSound, ForegroundToneAdvancesTimeByItsTicksInOneStep) {
  machine.sound(1000, 18.2);
  machine.sound(40, 0.5);
  ASSERT_EQ(host.tones.size(), 2u);
  EXPECT_EQ(host.tones[0], (ToneEvent{0.0, 1000, 18.2 * kTickSeconds}));
  EXPECT_NEAR(host.tones[1].start, 18.2 * kTickSeconds, 1e-6);
  EXPECT_DOUBLE_EQ(host.tones[1].duration, 0.5 * kTickSeconds);
  EXPECT_EQ(machine.clock().elapsedMicros(), std::llround(18.7 * kTickSeconds * 1e6));
  EXPECT_EQ(host.syncs(SyncReason::SoundWait), 2);
}

TEST_F(MachineSound, BackgroundTonesLeaveTheCallerRunningUntilTheQueueFills) {
  machine.play("mb");
  for (int i = 0; i < 32; ++i) machine.sound(300, 1);
  EXPECT_EQ(machine.clock().elapsedMicros(), 0);
  machine.sound(300, 1);
  EXPECT_EQ(machine.clock().elapsedMicros(), std::llround(kTickSeconds * 1e6));
  EXPECT_EQ(host.syncs(SyncReason::SoundWait), 1);
  EXPECT_NEAR(host.tones.back().start, 32 * kTickSeconds, 1e-9);
}

}  // namespace
}  // namespace kovra::platform
