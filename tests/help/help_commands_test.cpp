// The help screens as the menu screen reaches them, through the real binary.
#include <gtest/gtest.h>

#include "machine/text_codec.h"
#include "support/run_kovra.h"

namespace kovra::testing {
namespace {

// For a row of blanks the search returns npos, and adding 1 wraps it to 0, so the whole row is
// erased.
std::string Trimmed(std::string row) {
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

struct ShownRow {
  // Counts from 1; the test subtracts 1 to index the dump.
  int row;
  std::string text;  // trailing blanks dropped
};

struct HelpCommandCase {
  const char* name;
  const char* reach;            // script lines that open the screen
  std::vector<ShownRow> pages;  // one telling row per page, in order
};
void PrintTo(const HelpCommandCase& c, std::ostream* os) {
  *os << c.name;
}

// The F1 and right-click cases expect the help on the selected item, while the Enter cases open
// the screen itself. The rows chosen differ from page to page so that a page shown twice or
// skipped is noticed, such as rows 5, 19 and 14 for the three pages of EnteringData.
const HelpCommandCase kCases[] = {
    {"F1OnNavigation", "key Down Down Down Right F1\n", {{3, "Item selected:Navigation"}}},
    {"RightButtonOnAbout",
     "mouse 510 330\nclick 510 330 right\nwait 0.5\n",
     {{3, "Item selected:About"}}},
    {"F1OnTheExitSign", "key Down Down Down Down F1\n", {{2, "Menu used: 4"}}},
    {"Navigation",
     "key Down Down Down Right Enter\n",
     {{1, "                     ***How to Navigate***"}, {3, "IN APPLICATION:"}}},
    {"EnteringData",
     "key Down Down Down Right Right Enter\n",
     {{5, "Once you have selected the field to work with, Type the information."},
      {19, "Press any key to continue."},
      {14, "Press a key to return to main menu."}}},
    {"About",
     "key Down Down Down Right Right Right Enter\n",
     {{5, "         │             ***About KOVRAAPP Version 1.COOL***            │"}}},
};

class HelpCommand : public ::testing::TestWithParam<HelpCommandCase> {};

TEST_P(HelpCommand, ShowsItsPagesAndReturnsToAFullMenu) {
  const HelpCommandCase& c = GetParam();
  std::string script = std::string("key Space\n") + c.reach;
  // Each page is dumped before the Escape that closes it. For two pages the script runs page0,
  // Escape, page1, Escape, then the menu dump, so a page too many would show up in place of the
  // menu.
  for (size_t p = 0; p < c.pages.size(); ++p) {
    script += "text page" + std::to_string(p) + ".txt\nkey Esc\n";
  }
  script += "text menu.txt\nkey Esc\n";
  auto run = RunKovraScript(script);
  ASSERT_EQ(run.status, 0) << run.err;

  for (size_t p = 0; p < c.pages.size(); ++p) {
    const auto rows = Lines(run.file("page" + std::to_string(p) + ".txt"));
    // Stops the test before the next line could index past the end of a short dump.
    ASSERT_GE(rows.size(), size_t(c.pages[p].row)) << "page " << p + 1;
    EXPECT_EQ(Trimmed(rows[c.pages[p].row - 1]), c.pages[p].text) << "page " << p + 1;
  }
  const auto menu = Lines(run.file("menu.txt"));
  ASSERT_EQ(menu.size(), 30u);
  // Decoded first so that positions count characters: a frame character takes several bytes in
  // UTF-8 and would shift them. Offset 2 with length 17 is columns 3 to 19.
  const std::u32string dateRow = platform::decodeUtf8(menu[1]);
  EXPECT_EQ(dateRow.substr(2, 17), U"Sun, Feb 26, 1995");
  EXPECT_EQ(platform::decodeUtf8(menu[5]).substr(11, 3), U"New");
}

// Builds one test per table entry, named after the case.
INSTANTIATE_TEST_SUITE_P(MenuScreen, HelpCommand, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kovra::testing
