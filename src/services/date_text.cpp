#include "services/date_text.h"

#include <array>

#include "machine/machine.h"
#include "machine/text_codec.h"

namespace kovra {

namespace {

constexpr std::array<const char*, 13> kMonthNames = {
    "", "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Weekday numbers count from Saturday.
constexpr std::array<const char*, 7> kWeekdayNames = {"Sat", "Sun", "Mon", "Tue",
                                                      "Wed", "Thu", "Fri"};

// Days counted from a fixed origin, with March as the first month of the year so that the leap
// day falls at a year's end: 365 a year, a quarter day, and the month lengths folded into
// 31 * M - INT(0.4 * M + 2.3).
int weekdayNumber(int month, int day, int year) {
  long n = 365L * year + day;
  if (month >= 3) {
    n -= (4 * month + 23) / 10;  // INT(0.4 * M + 2.3), exact in whole numbers
    year += 1;
  }
  n += 31L * month + (year - 1) / 4 + 3;
  return int(n % 7);
}

}  // namespace

std::string DateTextFor(const std::string& mmddyyyy) {
  if (mmddyyyy.size() < 10) return {};
  const std::string monthText = mmddyyyy.substr(0, 2);
  const std::string dayText = mmddyyyy.substr(3, 2);
  const std::string yearText = mmddyyyy.substr(mmddyyyy.size() - 4);
  const int month = int(platform::numericValue(monthText));
  const int day = int(platform::numericValue(dayText));
  const int year = int(platform::numericValue(yearText));
  if (month < 1 || month > 12 || year < 1) return {};

  const std::string shownDay = dayText[0] == '0' ? dayText.substr(1) : dayText;
  return std::string(kWeekdayNames[weekdayNumber(month, day, year)]) + ", " + kMonthNames[month] +
         " " + shownDay + ", " + yearText;
}

std::string DateText(platform::Machine& pc) {
  return DateTextFor(pc.dateText());
}

}  // namespace kovra
