/*
 * Checks the emulated time of day at two levels: a bare Clock moved by hand with setElapsedMicros
 * or advanceMicros, and a Machine whose clock also moves because it is read. Start moments pass
 * through at(), so the clock cases rest on the same parser that the ClockOption test checks. The
 * timer is compared in whole ticks, the date and time texts in civil seconds.
 */
#include "machine/clock.h"

#include <gtest/gtest.h>

#include "machine/machine.h"
#include "support/recording_host.h"

namespace kovra::platform {
namespace {

// value() throws on an empty result, so a mistyped start moment ends the test instead of running
// it from a wrong time.
CivilTime at(const char* text) {
  return parseClockOption(text).value();
}

struct TickCase {
  int64_t elapsedMicros;
  int64_t ticks;  // whole ticks of 54925.4 us since midnight
};

TEST(Clock, TimerStepsInWholeTicks) {
  // The pairs sit on either side of a tick edge: two ticks last 109850.8 us, so 109850 still reads
  // 1 and 109851 reads 2. An hour is 3600 * 1193180 / 65536 = 65543.3 ticks, cut to 65543.
  const TickCase cases[] = {{0, 0},      {54925, 0},    {54926, 1},         {109850, 1},
                            {109851, 2}, {1000000, 18}, {3600000000, 65543}};
  for (const TickCase& c : cases) {
    Clock clock(at("2024-05-06T00:00:00"));
    clock.setElapsedMicros(c.elapsedMicros);
    EXPECT_DOUBLE_EQ(clock.secondsSinceMidnight(), double(c.ticks) * kTickSeconds)
        << c.elapsedMicros;
  }
}

TEST(Clock, TimerCountsFromMidnightOfTheStartDay) {
  Clock clock(at("2024-05-06T12:00:00"));
  // 43200 s hold 786520 whole ticks (43200 * 1193180 / 65536 = 786520.02).
  EXPECT_DOUBLE_EQ(clock.secondsSinceMidnight(), 786520 * kTickSeconds);
}

struct CivilCase {
  const char* start;
  int64_t elapsedSeconds;
  const char* date;
  const char* time;
};

TEST(Clock, DateAndTimeTextsRunOnAcrossMidnightMonthsAndYears) {
  // February covers the three leap rules: 2000 has a 29th, 1900 and 2023 do not.
  const CivilCase cases[] = {
      {"1995-02-13T13:10:05", 0, "02-13-1995", "13:10:05"},
      {"1995-02-13T13:10:05", 3600 + 59, "02-13-1995", "14:11:04"},
      {"1999-12-31T23:59:59", 1, "01-01-2000", "00:00:00"},
      {"2000-02-28T23:59:59", 1, "02-29-2000", "00:00:00"},
      {"1900-02-28T23:59:59", 1, "03-01-1900", "00:00:00"},
      {"2023-02-28T23:00:00", 3600, "03-01-2023", "00:00:00"},
      {"2024-04-30T23:59:30", 45, "05-01-2024", "00:00:15"},
      {"2024-01-01T00:00:00", 366 * 86400, "01-01-2025", "00:00:00"},
      {"1999-12-31T23:59:59", 0, "12-31-1999", "23:59:59"},
      {"2024-10-10T10:10:10", 0, "10-10-2024", "10:10:10"},
      // Years below 1000 are padded to four digits; one past 9999 takes a fifth.
      {"0001-01-01T00:00:00", 0, "01-01-0001", "00:00:00"},
      {"0999-09-09T09:09:09", 0, "09-09-0999", "09:09:09"},
      {"9999-12-31T23:59:59", 1, "01-01-10000", "00:00:00"},
  };
  for (const CivilCase& c : cases) {
    Clock clock(at(c.start));
    clock.setElapsedMicros(c.elapsedSeconds * 1000000);
    EXPECT_EQ(clock.dateText(), c.date) << c.start << " + " << c.elapsedSeconds;
    EXPECT_EQ(clock.timeText(), c.time) << c.start << " + " << c.elapsedSeconds;
  }
}

TEST(Clock, TimerWrapsToZeroAtMidnight) {
  Clock clock(at("1999-12-31T23:59:59"));
  // 86399 s is rounded down to a tick, so the reading may fall just short of it.
  EXPECT_GT(clock.secondsSinceMidnight(), 86398.0);
  clock.advanceMicros(1000000);
  EXPECT_EQ(clock.secondsSinceMidnight(), 0.0);
}

TEST(ClockOption, ParsesOnlyWellFormedMoments) {
  const CivilTime t = at("2024-02-29T23:05:09");
  EXPECT_EQ(t.year, 2024);
  EXPECT_EQ(t.month, 2);
  EXPECT_EQ(t.day, 29);
  EXPECT_EQ(t.hour, 23);
  EXPECT_EQ(t.minute, 5);
  EXPECT_EQ(t.second, 9);

  // Apart from the empty text, these break either a range, such as hour 24, or the fixed layout,
  // such as a one-digit month.
  for (const char* bad : {"", "2024-02-30T00:00:00", "2023-02-29T00:00:00", "2024-13-01T00:00:00",
                          "2024-01-01T24:00:00", "2024-01-01T00:60:00", "2024-01-01 00:00:00",
                          "2024-1-01T00:00:00", "2024-01-01T00:00:0x", "2024-01-01T00:00:000"})
    EXPECT_FALSE(parseClockOption(bad).has_value()) << bad;
}

TEST(MachineClock, EveryReadingCostsOnePollAndTwoWithinATickAreEqual) {
  testing::RecordingHost host;
  Machine machine(host, {.start = at("2024-05-06T08:00:00")});
  const double first = machine.timer();
  const double second = machine.timer();
  // 08:00:00 is about 524346.68 ticks, which leaves some 17 ms of the current tick, so two polls
  // of 1 ms stay inside it.
  EXPECT_EQ(machine.clock().elapsedMicros(), 2 * Machine::kPollCostMicros);
  EXPECT_EQ(host.syncs(SyncReason::ClockRead), 2);
  EXPECT_EQ(first, second);

  // The loop ends only because reading the timer moves the clock on.
  double later = second;
  int readings = 0;
  while (later == second) later = machine.timer(), ++readings;
  EXPECT_NEAR(later - second, kTickSeconds, 1e-9);
  EXPECT_LE(readings, 56);  // a tick is 54.9 polls of 1 ms
}

TEST(MachineClock, MonotonicSecondsKeepRisingThroughMidnight) {
  testing::RecordingHost host;
  Machine machine(host, {.start = at("2024-05-06T23:59:59")});
  const double before = machine.monotonicSeconds();
  machine.clock().advanceMicros(2000000);
  EXPECT_EQ(machine.dateText(), "05-07-2024");
  EXPECT_GT(machine.monotonicSeconds(), before + 2.0);
  EXPECT_LT(machine.timer(), 2.0);
}

}  // namespace
}  // namespace kovra::platform
