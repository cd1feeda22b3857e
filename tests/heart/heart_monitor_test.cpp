#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "heart/monitor_rig.h"
#include "machine/clock.h"
#include "machine/screen_dump.h"

namespace kovra::testing {
namespace {

using platform::Rgb6;
using platform::ToneEvent;

constexpr int kBlackPlot = 15, kGreen = 2, kRed = 4, kLightRed = 12;

// A number right-aligned in three places.
std::string Right3(int number) {
  char text[16];
  std::snprintf(text, sizeof text, "%3d", number);
  return text;
}

struct BeatDisplay {
  std::string count;  // row 1 from column 5
  std::string rate;   // row 1 from column 65
};

// Records the count and the rate shown at the start of every beat.
std::vector<BeatDisplay> WatchBeats(MonitorRig& rig, double leaveAt) {
  std::vector<BeatDisplay> beats;
  rig.onPoll = [&](MonitorRig& r) {
    if (r.beatJustStarted()) beats.push_back({r.text(1, 5, 8), r.text(1, 65, 9)});
  };
  EXPECT_GT(rig.run(leaveAt), 0);
  return beats;
}

TEST(HeartMonitor, DrawsItsScreenAndTheFirstBeat) {
  MonitorRig rig;
  bool looked = false;
  rig.onPoll = [&](MonitorRig& r) {
    if (looked || r.now() < 0.4) return;
    looked = true;
    auto& screen = r.screen();
    EXPECT_EQ(screen.mode(), platform::ScreenMode::Ega640x350);
    EXPECT_EQ(screen.paletteEntry(0), (Rgb6{42, 42, 42}));  // light grey background
    EXPECT_EQ(screen.paletteEntry(15), (Rgb6{0, 0, 0}));
    EXPECT_EQ(screen.paletteEntry(kGreen), (Rgb6{0, 42, 0}));
    EXPECT_EQ(screen.paletteEntry(kRed), (Rgb6{42, 0, 0}));
    EXPECT_EQ(screen.paletteEntry(kLightRed), (Rgb6{63, 21, 21}));
    // The plot area, corners included, and the grey margins around it.
    EXPECT_EQ(screen.point(0, 16), kBlackPlot);
    EXPECT_EQ(screen.point(639, 334), kBlackPlot);
    EXPECT_EQ(screen.point(0, 15), 0);
    EXPECT_EQ(screen.point(639, 335), 0);
    EXPECT_EQ(r.text(1, 4, 7), "\x03 =   1");
    EXPECT_EQ(screen.cellForeground(1, 6), 15);
    EXPECT_EQ(r.text(1, 65, 9), "BPM =  64");
    EXPECT_EQ(r.text(25, 3, 17), "Sun, Feb 26, 1995");
    EXPECT_EQ(screen.cellForeground(25, 3), 15);
    EXPECT_EQ(r.text(25, 70, 8), "12:00:00");
    // The first complex stands at x = 0: its peak, its trough and the small bump after it.
    EXPECT_EQ(screen.point(5, 100), kGreen);
    EXPECT_EQ(screen.point(10, 240), kGreen);
    EXPECT_EQ(screen.point(25, 160), kGreen);
    EXPECT_EQ(screen.point(35, 100), kBlackPlot);
  };
  const double left = rig.run(0.5);
  EXPECT_TRUE(looked);
  EXPECT_NEAR(left, 0.5, 0.01);
  EXPECT_EQ(rig.screen().mode(), platform::ScreenMode::Text80x25);
  EXPECT_EQ(platform::consoleText(rig.screen()), "");
}

TEST(HeartMonitor, ClimbsToTheFlatlineAndStartsAgainAtRest) {
  MonitorRig rig;
  const auto beats = WatchBeats(rig, 50);
  ASSERT_GE(beats.size(), 74u);
  // The rate rises by 4 on every third beat; the display follows from that beat on.
  for (size_t k = 1; k <= 72; ++k) {
    const int rate = 64 + 4 * int(k / 3);
    EXPECT_EQ(beats[k - 1].rate, "BPM = " + Right3(rate)) << "beat " << k;
    EXPECT_EQ(beats[k - 1].count, " = " + Right3(int(k)) + "  ") << k;
  }
  EXPECT_EQ(beats[71].rate, "BPM = 160");

  // Right after the beat at 160 the trace runs flat for 3 seconds with one unbroken tone.
  const auto flat = rig.flatlineTones();
  ASSERT_FALSE(flat.empty());
  const ToneEvent lastBeep = rig.beeps()[71];
  EXPECT_NEAR(flat.front().start, lastBeep.start + lastBeep.duration, 0.01);
  double longestGap = 0;
  for (size_t i = 0; i < flat.size(); ++i) {
    EXPECT_EQ(flat[i].frequency, 1000);
    EXPECT_NEAR(flat[i].duration, 0.1 * platform::kTickSeconds, 1e-6);
    if (i > 0)
      longestGap = std::max(longestGap, flat[i].start - flat[i - 1].start - flat[i - 1].duration);
  }
  // Nothing but a clock reading between two tones (and a date reading where the band clears).
  EXPECT_LE(longestGap, 0.0021);
  const double flatEnd = flat.back().start + flat.back().duration;
  EXPECT_NEAR(flatEnd - flat.front().start, 3.0, 0.02);

  // Then the monitor beats again at its resting rate; the count shows 1 on two beats in a row.
  EXPECT_NEAR(rig.beeps()[72].start, flatEnd, 0.01);
  EXPECT_EQ(beats[72].rate, "BPM =  64");
  EXPECT_EQ(beats[72].count, " =   1  ");
  EXPECT_EQ(beats[73].count, " =   1  ");
  EXPECT_EQ(beats[73].rate, "BPM =  64");
}

struct RateKeyCase {
  const char* name;
  char key;
  int presses;
  int rateAtNextBeat;
};
void PrintTo(const RateKeyCase& c, std::ostream* os) {
  *os << c.name;
}

class RateKeys : public ::testing::TestWithParam<RateKeyCase> {};

TEST_P(RateKeys, ChangeTheRateFromTheNextBeatOn) {
  const RateKeyCase& c = GetParam();
  MonitorRig rig;
  for (int i = 0; i < c.presses; ++i) rig.pressAt(0.3 + 0.01 * i, std::string(1, c.key));
  std::optional<std::string> rateDuringBeat;
  std::vector<BeatDisplay> beats;
  rig.onPoll = [&](MonitorRig& r) {
    if (!rateDuringBeat && r.now() > 0.3 + 0.01 * c.presses + 0.05)
      rateDuringBeat = r.text(1, 65, 9);
    if (r.beatJustStarted()) beats.push_back({r.text(1, 5, 8), r.text(1, 65, 9)});
  };
  const double period = 60.0 / c.rateAtNextBeat;
  ASSERT_GT(rig.run(1 + period + 0.5), 0);
  ASSERT_GE(beats.size(), 3u);
  EXPECT_EQ(rateDuringBeat, "BPM =  64");  // the display waits for the next beat
  EXPECT_EQ(beats[1].rate, "BPM = " + Right3(c.rateAtNextBeat));
  // The next beat lasts as the new rate says (each beat can overrun by one pass).
  EXPECT_NEAR(rig.beeps()[2].start - rig.beeps()[1].start, period, 0.006);
}

INSTANTIATE_TEST_SUITE_P(
    HeartMonitor, RateKeys,
    ::testing::Values(RateKeyCase{"Plus", '+', 1, 68}, RateKeyCase{"MinusTwice", '-', 2, 56},
                      // The rate stops at 4 beats a minute, so a beat always ends.
                      RateKeyCase{"MinusToTheFloor", '-', 20, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HeartMonitor, PlusAboveTheLimitFlatlinesRightAfterTheNextBeat) {
  MonitorRig rig;
  for (int i = 0; i < 25; ++i) rig.pressAt(0.3 + 0.01 * i, "+");
  const auto beats = WatchBeats(rig, 6);
  ASSERT_GE(beats.size(), 3u);
  EXPECT_EQ(beats[1].rate, "BPM = 164");
  const auto flat = rig.flatlineTones();
  ASSERT_FALSE(flat.empty());
  const ToneEvent secondBeep = rig.beeps()[1];
  EXPECT_NEAR(flat.front().start, secondBeep.start + secondBeep.duration, 0.01);
  EXPECT_EQ(beats[2].rate, "BPM =  64");
}

TEST(HeartMonitor, SpaceForcesTheFlatlineAtOnce) {
  MonitorRig rig;
  rig.pressAt(0.5, " ");
  const auto beats = WatchBeats(rig, 5);
  const auto flat = rig.flatlineTones();
  ASSERT_FALSE(flat.empty());
  EXPECT_NEAR(flat.front().start, 0.5, 0.01);
  const double flatEnd = flat.back().start + flat.back().duration;
  EXPECT_NEAR(flatEnd, 3.5, 0.02);
  ASSERT_GE(beats.size(), 2u);
  EXPECT_NEAR(rig.beeps()[1].start, flatEnd, 0.01);
  EXPECT_EQ(beats[1].count, " =   1  ");
}

TEST(HeartMonitor, KeysTypedDuringTheFlatlineAreTakenAfterIt) {
  MonitorRig rig;
  rig.pressAt(0.5, " ");
  rig.pressAt(0.5, "x");
  const double left = rig.run(10);
  EXPECT_GT(left, 3.5);
  EXPECT_LT(left, 3.6);
}

TEST(HeartMonitor, HeartTurnsLightRedHalfwayThroughEachBeat) {
  MonitorRig rig;
  std::vector<std::pair<double, int>> heart;
  rig.onPoll = [&](MonitorRig& r) { heart.push_back({r.now(), r.screen().cellForeground(1, 4)}); };
  ASSERT_GT(rig.run(5), 0);
  const auto beeps = rig.beeps();
  ASSERT_GE(beeps.size(), 5u);
  for (size_t b = 0; b + 1 < 5; ++b) {
    const double start = beeps[b].start, end = beeps[b + 1].start;
    const double half = start + (end - start) / 2;
    int red = 0, lightRed = 0;
    for (const auto& [t, colour] : heart) {
      if (t > start + 0.06 && t < half - 0.01) {
        EXPECT_EQ(colour, kRed) << "beat " << b + 1 << " at " << t;
        ++red;
      } else if (t > half + 0.01 && t < end) {
        EXPECT_EQ(colour, kLightRed) << "beat " << b + 1 << " at " << t;
        ++lightRed;
      }
    }
    EXPECT_GT(red, 10);
    EXPECT_GT(lightRed, 10);
  }
}

// Watches the trace reach the right edge while "-" after every third beat holds the resting
// rate; on the wrap only the band from y = 90 to 280 has been cleared.
TEST(HeartMonitor, TraceCrossesTheScreenAtRestAndClearsOnlyTheBand) {
  MonitorRig rig;
  double firstPoll = -1, wrapAt = -1;
  bool markers = false, complexSeen = false;
  int beatsSeen = 0;
  rig.onPoll = [&](MonitorRig& r) {
    auto& screen = r.screen();
    if (firstPoll < 0) firstPoll = r.now();
    if (r.beatJustStarted() && ++beatsSeen % 3 == 0)
      r.machine.keyboard().press(platform::KeyPress::character('-'));
    if (!markers && r.now() > 1) {
      // Marks inside the plot area but outside the band.
      screen.pset(300, 50, kGreen);
      screen.pset(300, 300, kGreen);
      markers = true;
    }
    if (screen.point(5, 100) == kGreen) complexSeen = true;
    if (wrapAt >= 0 || !complexSeen || screen.point(5, 100) != kBlackPlot) return;
    wrapAt = r.now();
    EXPECT_EQ(screen.point(300, 50), kGreen);
    EXPECT_EQ(screen.point(300, 300), kGreen);
    int lit = 0;
    for (int y = 90; y <= 280; ++y)
      for (int x = 0; x <= 639; ++x) lit += screen.point(x, y) != kBlackPlot;
    EXPECT_EQ(lit, 1);  // the trace's first point at the left edge
    EXPECT_EQ(screen.point(0, 170), kGreen);
    EXPECT_EQ(r.text(25, 3, 17), "Sun, Feb 26, 1995");
  };
  ASSERT_GT(rig.run(25), 0);
  ASSERT_GE(wrapAt, 0) << "the trace never reached the right edge";
  const double crossing = wrapAt - firstPoll;
  std::printf("trace crossing at 64 beats a minute: %.2f s of emulated time\n", crossing);
  EXPECT_GE(crossing, 5.0);
  EXPECT_LE(crossing, 20.0);
}

TEST(HeartMonitor, KeepsBeatingAcrossMidnight) {
  MonitorRig rig({1995, 2, 26, 23, 59, 58});
  std::string timeAfterMidnight;
  rig.onPoll = [&](MonitorRig& r) {
    if (r.now() > 4.5 && timeAfterMidnight.empty()) timeAfterMidnight = r.text(25, 70, 8);
  };
  ASSERT_GT(rig.run(6), 0);
  const auto beeps = rig.beeps();
  ASSERT_GE(beeps.size(), 6u);
  for (size_t i = 1; i < beeps.size(); ++i) EXPECT_LT(beeps[i].start - beeps[i - 1].start, 1.0);
  EXPECT_EQ(timeAfterMidnight.substr(0, 7), "00:00:0");
}

struct EndingKey {
  const char* name;
  std::string key;
};
void PrintTo(const EndingKey& c, std::ostream* os) {
  *os << c.name;
}

class EndingKeys : public ::testing::TestWithParam<EndingKey> {};

TEST_P(EndingKeys, LeaveACleanTextScreen) {
  MonitorRig rig;
  rig.pressAt(1.2, GetParam().key);
  const double left = rig.run(5);
  EXPECT_NEAR(left, 1.2, 0.01);
  EXPECT_EQ(rig.screen().mode(), platform::ScreenMode::Text80x25);
  EXPECT_EQ(platform::consoleText(rig.screen()), "");
  EXPECT_TRUE(rig.machine.keyboard().empty());
}

INSTANTIATE_TEST_SUITE_P(HeartMonitor, EndingKeys,
                         ::testing::Values(EndingKey{"Escape", "\x1B"}, EndingKey{"Letter", "q"},
                                           EndingKey{"Enter", "\r"},
                                           EndingKey{"F1", std::string{'\0', char(59)}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kovra::testing
