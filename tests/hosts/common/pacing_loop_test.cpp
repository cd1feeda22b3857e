// The pacing loop on a simulated real clock: a program that draws at every poll, as the heart
// monitor's trace does, against a host whose real time passes only while it sleeps (and a little
// for each poll the program makes).
#include "hosts/common/pacing_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "machine/machine.h"

namespace kovra::platform {
namespace {

constexpr int64_t kFrame = 1'000'000 / 60;
constexpr int64_t kPollRealMicros = 2;  // what one poll of the program costs in real time

class SimulatedHost : public Host, public PacedHost {
 public:
  struct Frame {
    int64_t real;       // when it was shown
    int64_t drawnUpTo;  // the emulated moment of the last drawing it holds
  };

  explicit SimulatedHost(int64_t frameMicros, bool onBeat = false, int64_t startMicros = 0)
      : pacing_({.frameMicros = frameMicros, .framesOnBeat = onBeat}), real_(startMicros) {}
  explicit SimulatedHost(const PacingOptions& options) : pacing_(options), real_(0) {}

  void sync(Machine& machine, SyncReason /*reason*/) override {
    real_ += kPollRealMicros;
    pacing_.inputLookDue(real_);
    pacing_.keepPace(machine, *this);
    pacing_.presentIfDue(machine, *this);
  }
  void tone(const ToneEvent& /*event*/) override {}
  void present(Machine& machine) override { pacing_.present(machine, *this); }

  int64_t realMicros() const override { return real_; }
  bool frameWanted(Machine& machine) override { return !machine.screen().dirty().empty(); }
  bool showFrame(Machine& machine) override {
    frames.push_back({real_, drawnUpTo});
    machine.screen().clearDirty();
    return true;
  }
  void waitForInput(Machine& machine, int64_t micros) override {
    ++waits;
    if (keyAt && *keyAt <= real_ + micros) {
      real_ = std::max(real_, *keyAt);
      keyAt.reset();
      machine.keyboard().press(KeyPress::character('q'));
      pacing_.noteInput();
      return;
    }
    real_ += micros;
  }
  bool inputWaiting(const Machine& machine) const override { return !machine.keyboard().empty(); }

  std::vector<Frame> frames;
  int64_t drawnUpTo = 0;
  int waits = 0;
  std::optional<int64_t> keyAt;  // the real moment a key comes

 private:
  PacingLoop pacing_;
  int64_t real_;
};

// A dot that moves on at every poll, for `seconds` of emulated time.
void drawAtEveryPoll(Machine& machine, SimulatedHost& host, int64_t seconds) {
  machine.screen().setMode(ScreenMode::Vga640x480);
  while (machine.clock().elapsedMicros() < seconds * 1'000'000) {
    const int64_t now = machine.clock().elapsedMicros();
    // Each lap of the dot in a colour of its own, so that every poll changes a pixel.
    machine.screen().pset(int(now / 1000 % 640), 100, int(1 + now / 640'000 % 15));
    host.drawnUpTo = now;
    machine.inkey();
  }
}

class PacingLoopTest : public testing::TestWithParam<int64_t> {};

// Each frame holds what the program drew until its moment, and at most kMaxLeadMicros more,
// at a frame time faster than that lead and slower; the frames follow one another a frame time
// apart: the animation as smooth as the frame rate allows.
TEST_P(PacingLoopTest, AFrameHoldsWhatWasDrawnUntilItsMomentAFrameTimeApart) {
  const int64_t frameMicros = GetParam();
  SimulatedHost host(frameMicros);
  Machine machine(host, {});
  drawAtEveryPoll(machine, host, 2);
  ASSERT_GT(host.frames.size(), size_t(2'000'000 / frameMicros - 3));
  for (size_t i = 2; i < host.frames.size(); ++i) {
    const SimulatedHost::Frame& frame = host.frames[i];
    SCOPED_TRACE(testing::Message() << "frame " << i << " at " << frame.real);
    // The poll that finds the program far enough ahead comes after it drew once more.
    EXPECT_LE(frame.drawnUpTo,
              frame.real + RealTimePace::kMaxLeadMicros + Machine::kPollCostMicros);
    EXPECT_GE(frame.drawnUpTo, frame.real - Machine::kPollCostMicros);
    EXPECT_GE(frame.real - host.frames[i - 1].real, frameMicros);
    EXPECT_LE(frame.real - host.frames[i - 1].real, frameMicros + 1000);
  }
}

// The program draws the next frame as soon as one has gone out: the host sleeps once a frame,
// not a second time to let real time catch up with the program.
TEST_P(PacingLoopTest, AProgramThatDrawsAllTheTimeSleepsOnceAFrame) {
  SimulatedHost host(GetParam());
  Machine machine(host, {});
  drawAtEveryPoll(machine, host, 2);
  EXPECT_LE(host.waits, int(host.frames.size()) + 2);
}

// On a beat, every frame goes out at the start of a beat of the real clock (whatever moment the
// host started at), one a beat, each beat taken, and still with one sleep a frame.
TEST_P(PacingLoopTest, FramesOnABeatGoOutAtItsStartOneABeat) {
  const int64_t frameMicros = GetParam();
  SimulatedHost host(frameMicros, true, 12'345'678);
  Machine machine(host, {});
  drawAtEveryPoll(machine, host, 2);
  ASSERT_GT(host.frames.size(), size_t(2'000'000 / frameMicros - 3));
  for (size_t i = 2; i < host.frames.size(); ++i) {
    const SimulatedHost::Frame& frame = host.frames[i];
    SCOPED_TRACE(testing::Message() << "frame " << i << " at " << frame.real);
    EXPECT_LE(frame.real % frameMicros, 100);
    EXPECT_EQ(frame.real / frameMicros - host.frames[i - 1].real / frameMicros, 1);
    const int64_t sinceStart = frame.real - 12'345'678;
    EXPECT_LE(frame.drawnUpTo,
              sinceStart + RealTimePace::kMaxLeadMicros + frameMicros + Machine::kPollCostMicros);
    EXPECT_GE(frame.drawnUpTo, sinceStart - frameMicros - Machine::kPollCostMicros);
  }
  EXPECT_LE(host.waits, int(host.frames.size()) + 2);
}

// A key comes while a form's cursor blink, drawn ahead of real time, waits for its moment. The
// program takes the key, and its first picture goes out with the blink; the letter it draws a
// poll later must follow at once, not at that poll's moment a quiet lead ahead.
TEST_P(PacingLoopTest, ALetterDrawnAPollAfterTheAnswerBeganFollowsAtOnce) {
  for (const int64_t keyAt : {250'000, 260'000, 333'000, 480'000}) {
    SCOPED_TRACE(testing::Message() << "key at " << keyAt);
    SimulatedHost host(GetParam(), true, 1'000'000);
    host.keyAt = 1'000'000 + keyAt;
    Machine machine(host, {});
    machine.screen().setMode(ScreenMode::Vga640x480);
    std::optional<int64_t> letterDrawn;
    while (machine.clock().elapsedMicros() < 1'000'000 && !letterDrawn) {
      const int64_t now = machine.clock().elapsedMicros();
      if (now % 100'000 == 0) machine.screen().pset(int(now / 100'000), 10, 15);  // the blink
      if (!machine.inkey().empty()) {
        machine.inkey();  // a poll later
        machine.screen().pset(300, 200, 14);
        letterDrawn = host.frames.size();
      }
    }
    ASSERT_TRUE(letterDrawn);
    while (host.frames.size() <= size_t(*letterDrawn)) machine.inkey();
    EXPECT_LE(host.frames[*letterDrawn].real - (1'000'000 + keyAt), 2000);
  }
}

// A host that rests through the program's quiet waits, as the terminal does.
constexpr PacingOptions kRestingOptions = {.frameMicros = 1'000'000 / 30,
                                           .restAfterMicros = kIdleRestMicros,
                                           .restMicros = kIdleRestMicros,
                                           .restsThroughQuietWaits = true};

// A screen drawn, then a wait for a key that promises quiet for 30 seconds: the host shows the
// screen and sleeps through to the end of the wait, or to the key, which the program takes at
// once; either way it sleeps a couple of times, not once a second.
TEST(QuietWaitPacing, TheHostSleepsThroughToItsEndOrToTheKey) {
  constexpr int64_t kQuietEnd = 30'000'000;
  for (const std::optional<int64_t> keyAt :
       {std::optional<int64_t>(), std::optional<int64_t>(5'000'000)}) {
    SCOPED_TRACE(testing::Message() << "key at " << keyAt.value_or(-1));
    SimulatedHost host(kRestingOptions);
    host.keyAt = keyAt;
    Machine machine(host, {});
    machine.screen().setMode(ScreenMode::Vga640x480);
    machine.screen().pset(10, 10, 15);
    bool keyTaken = false;
    {
      const QuietWait quiet(machine, kQuietEnd);
      while (machine.clock().elapsedMicros() < kQuietEnd && !keyTaken) {
        keyTaken = !machine.inkey().empty();
      }
    }
    ASSERT_EQ(host.frames.size(), 1u);
    EXPECT_LE(host.frames[0].real, 1000);
    EXPECT_EQ(keyTaken, keyAt.has_value());
    const int64_t end = keyAt.value_or(kQuietEnd);
    // Within a poll of the end: the program may be that far ahead of real time.
    EXPECT_GE(host.realMicros(), end - Machine::kPollCostMicros);
    EXPECT_LE(host.realMicros(), end + Machine::kPollCostMicros);
    EXPECT_LE(host.waits, 3);
  }
}

// The window's and the page's 60 frames a second, and the terminal's 30.
INSTANTIATE_TEST_SUITE_P(FrameTimes, PacingLoopTest, testing::Values(kFrame, 1'000'000 / 30));

}  // namespace
}  // namespace kovra::platform
