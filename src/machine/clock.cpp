/*
 * Turns calendar fields into one signed count of microseconds and back, so that setting, advancing
 * and reading the emulated time is integer arithmetic. The constructor converts the start moment
 * once; each reading adds the elapsed count, splits the sum at day boundaries and rebuilds what it
 * needs. The texts are formatted from the same fields, and the option parser admits only real
 * calendar dates.
 */
#include "machine/clock.h"

#include <ctime>

namespace kovra::platform {

namespace {

constexpr int64_t kMicrosPerSecond = 1000000;
constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kMicrosPerDay = kSecondsPerDay * kMicrosPerSecond;
// One tick is 65536 / 1193180 s, so a count of microseconds holds
// micros * 1193180 / (65536 * 10^6) whole ticks; kept in integers so a reading exactly on a
// tick boundary never rounds into the tick before.
constexpr int64_t kTickNumerator = 1193180, kTickDenominator = 65536 * kMicrosPerSecond;

bool isLeapYear(int64_t y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int64_t year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Rounds down where plain division rounds towards zero: -1 second is day -1, not day 0, so the
// remainder within a day is never negative, even before 1970.
int64_t floorDiv(int64_t a, int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Days from 1970-01-01 in the proleptic Gregorian calendar, counting eras of 400 years.
int64_t daysFromCivil(int64_t y, int m, int d) {
  // January and February count in the year before, which puts the leap day last, where it shifts
  // no other month.
  y -= m <= 2;
  const int64_t era = floorDiv(y, 400);
  const int64_t yearOfEra = y - era * 400;
  // Months run from March as 0. For 1 May, m is 2 and (306 + 2) / 5 = 61, the days of March and
  // April.
  const int64_t dayOfYear = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

void civilFromDays(int64_t days, CivilTime& out) {
  days += 719468;
  const int64_t era = floorDiv(days, 146097);
  const int64_t dayOfEra = days - era * 146097;
  // Takes the leap days out before dividing by 365. On an era's last day, 146096, this is (146096
  // - 100 + 4 - 1) / 365 = 399; without the final term it would be 400.
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t mp = (5 * dayOfYear + 2) / 153;
  out.day = int(dayOfYear - (153 * mp + 2) / 5 + 1);
  out.month = int(mp < 10 ? mp + 3 : mp - 9);
  out.year = int(yearOfEra + era * 400 + (out.month <= 2));
}

// As printf's "%0*d": at least `width` characters, the sign counted in them.
void appendPadded(std::string& out, int value, int width) {
  char digits[12];
  int count = 0;
  // Negated as unsigned, because the lowest int has no positive counterpart.
  unsigned magnitude = value < 0 ? 0u - unsigned(value) : unsigned(value);
  do {
    digits[count++] = char('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  if (value < 0) {
    out += '-';
    --width;
  }
  for (int pad = count; pad < width; ++pad) out += '0';
  while (count > 0) out += digits[--count];
}

// Three numbers with a separator between them, as "%02d-%02d-%0*d" gives them.
std::string threeFields(int first, int second, int third, char separator, int thirdWidth) {
  std::string text;
  text.reserve(size_t(6 + thirdWidth));
  appendPadded(text, first, 2);
  text += separator;
  appendPadded(text, second, 2);
  text += separator;
  appendPadded(text, third, thirdWidth);
  return text;
}

// The caller makes sure that the range lies inside the text; on failure the value may hold the
// digits read so far.
bool readDigits(const std::string& text, size_t at, size_t count, int& value) {
  value = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

std::optional<CivilTime> parseClockOption(const std::string& text) {
  // YYYY-MM-DDTHH:MM:SS
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':')
    return std::nullopt;
  CivilTime t;
  if (!readDigits(text, 0, 4, t.year) || !readDigits(text, 5, 2, t.month) ||
      !readDigits(text, 8, 2, t.day) || !readDigits(text, 11, 2, t.hour) ||
      !readDigits(text, 14, 2, t.minute) || !readDigits(text, 17, 2, t.second))
    return std::nullopt;
  // The month is checked before daysInMonth, which indexes its table with it. 2023-02-29 is
  // refused, 2024-02-29 accepted.
  if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 ||
      t.day > daysInMonth(t.year, t.month) || t.hour > 23 || t.minute > 59 || t.second > 59)
    return std::nullopt;
  return t;
}

CivilTime localTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  CivilTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second reads as its minute's last
  return t;
}

Clock::Clock(const CivilTime& start)
    : startUs_((daysFromCivil(start.year, start.month, start.day) * kSecondsPerDay +
                start.hour * 3600 + start.minute * 60 + start.second) *
               kMicrosPerSecond) {}

double Clock::secondsSinceMidnight() const {
  // Reduced to one day first: the multiplication below would overflow on microseconds counted from
  // 1970.
  const int64_t sinceMidnight =
      (startUs_ + elapsedUs_) - floorDiv(startUs_ + elapsedUs_, kMicrosPerDay) * kMicrosPerDay;
  const int64_t ticks = sinceMidnight * kTickNumerator / kTickDenominator;
  return double(ticks) * kTickSeconds;
}

CivilTime Clock::now() const {
  // Steps on whole seconds, not ticks: one second after midnight this gives second 1, while
  // secondsSinceMidnight gives 18 ticks, about 0.989.
  const int64_t seconds = floorDiv(startUs_ + elapsedUs_, kMicrosPerSecond);
  const int64_t days = floorDiv(seconds, kSecondsPerDay);
  const int64_t inDay = seconds - days * kSecondsPerDay;
  CivilTime t;
  civilFromDays(days, t);
  t.hour = int(inDay / 3600);
  t.minute = int(inDay / 60 % 60);
  t.second = int(inDay % 60);
  return t;
}

std::string Clock::dateText() const {
  const CivilTime t = now();
  return threeFields(t.month, t.day, t.year, '-', 4);
}

std::string Clock::timeText() const {
  const CivilTime t = now();
  return threeFields(t.hour, t.minute, t.second, ':', 2);
}

}  // namespace kovra::platform
