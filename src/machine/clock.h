// The emulated clock. Elapsed time is the machine's own monotonic count; the time of day is the
// start moment plus that count, read in whole BIOS timer ticks as DOS read it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kovra::platform {

constexpr double kTickSeconds = 65536.0 / 1193180.0;  // one BIOS timer tick, about 54.9 ms

struct CivilTime {
  int year = 1995, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
// Parses "YYYY-MM-DDTHH:MM:SS"; nullopt when malformed or out of range.
std::optional<CivilTime> parseClockOption(const std::string& text);
CivilTime localTimeNow();

class Clock {
 public:
  explicit Clock(const CivilTime& start = {});

  // Monotonic emulated time since the machine started, in microseconds.
  int64_t elapsedMicros() const { return elapsedUs_; }
  double elapsedSeconds() const { return double(elapsedUs_) / 1e6; }
  void setElapsedMicros(int64_t us) { elapsedUs_ = us; }
  void advanceMicros(int64_t us) { elapsedUs_ += us; }

  // TIMER: seconds since midnight, stepping in whole ticks.
  double secondsSinceMidnight() const;
  std::string dateText() const;  // "MM-DD-YYYY"
  std::string timeText() const;  // "HH:MM:SS"
  CivilTime now() const;

 private:
  int64_t startUs_;  // start moment as microseconds since 1970-01-01 00:00 local
  int64_t elapsedUs_ = 0;
};

}  // namespace kovra::platform
