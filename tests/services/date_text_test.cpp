/*
 * Checks the text made from a month-day-year date, first on chosen dates and then against the
 * standard calendar for every day of two centuries. A last test takes the date from the machine
 * instead and shows that asking for it leaves the screen and cursor alone.
 */
#include "services/date_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "support/menu_test_program.h"

namespace kovra {
namespace {

struct DateCase {
  const char* date;
  const char* text;
};

class DateTextExamples : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateTextExamples, NamesWeekdayMonthDayAndYear) {
  EXPECT_EQ(DateTextFor(GetParam().date), GetParam().text);
}

// The input has two-digit days but the text drops the zero, so 03-01-1995 gives "Mar 1". The two
// dates of 2000 stand on either side of the end of its leap day.
INSTANTIATE_TEST_SUITE_P(, DateTextExamples,
                         ::testing::Values(DateCase{"02-26-1995", "Sun, Feb 26, 1995"},
                                           DateCase{"03-01-1995", "Wed, Mar 1, 1995"},
                                           DateCase{"02-29-2000", "Tue, Feb 29, 2000"},
                                           DateCase{"03-01-2000", "Wed, Mar 1, 2000"},
                                           DateCase{"12-31-2099", "Thu, Dec 31, 2099"},
                                           DateCase{"10-10-1999", "Sun, Oct 10, 1999"},
                                           DateCase{"01-07-2024", "Sun, Jan 7, 2024"}));

// The weekday formula against the calendar, for every day of the span it is meant for.
TEST(DateText, MatchesTheCalendarFrom1March1900To28February2100) {
  using namespace std::chrono;
  static const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Neither 1900 nor 2100 is a leap year but 2000 is, so between these two days every fourth year
  // has a February 29 without exception.
  const sys_days first = year{1900} / March / 1, last = year{2100} / February / 28;
  int checked = 0;
  for (sys_days day = first; day <= last; day += days{1}) {
    const year_month_day ymd{day};
    const unsigned m = unsigned(ymd.month()), d = unsigned(ymd.day());
    const int y = int(ymd.year());
    char input[16], expected[32];
    std::snprintf(input, sizeof input, "%02u-%02u-%04d", m, d, y);
    // `c_encoding` counts from 0 for Sunday, which fits the table, while months count from 1 and
    // need the - 1.
    std::snprintf(expected, sizeof expected, "%s, %s %u, %04d",
                  kWeekdays[weekday{day}.c_encoding()], kMonths[m - 1], d, y);
    // Stops at the first wrong day, as one error in the formula could otherwise report thousands.
    ASSERT_EQ(DateTextFor(input), expected) << input;
    ++checked;
  }
  // Both end days are included, hence the + 1. A loop that ran short or not at all would fail
  // here.
  EXPECT_EQ(checked, (last - first).count() + 1);
}

TEST(DateText, ReadsTheMachineDateAndPrintsNothing) {
  testing::MenuTestProgram run("");
  run.screen().setMode(platform::ScreenMode::Vga640x480);
  // The cursor is put away from the top left corner, so printing anything would move it from row
  // 4, column 7.
  run.screen().locate(4, 7);
  EXPECT_EQ(DateText(run.program.pc), "Sun, Feb 26, 1995");
  EXPECT_EQ(run.screen().cursorRow(), 4);
  EXPECT_EQ(run.screen().cursorCol(), 7);
  EXPECT_EQ(run.screen().readChar(1, 1), ' ');
}

}  // namespace
}  // namespace kovra
