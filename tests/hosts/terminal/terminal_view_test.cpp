#include "hosts/terminal/terminal_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovra::platform {
namespace {

// A screen as a string: 'T' a row with text, '.' a row without; changed rows in `changed` ('c').
std::vector<bool> Marks(const std::string& rows, char mark) {
  std::vector<bool> marks;
  for (const char c : rows) marks.push_back(c == mark);
  return marks;
}

struct ViewCase {
  const char* what;
  const char* screen;
  const char* changed;
  int cursorRow, terminalRows;
  std::vector<int> shown;
};

TEST(TerminalView, RowsWithoutTextGoFirstThenTheViewFollowsTheChange) {
  const std::vector<ViewCase> table = {
      {"a screen that fits is shown whole", "T..T", "....", 1, 4, {1, 2, 3, 4}},
      {"the middle of the longest stretch without text goes first",
       "T.T....T",
       "........",
       1,
       6,
       {1, 2, 3, 4, 7, 8}},
      {"of equally long stretches the lowest", "T..T..T", ".......", 1, 6, {1, 2, 3, 4, 5, 7}},
      {"text rows alone: the window starts at the top", "TTT.TTT", "ccccccc", 1, 4, {1, 2, 3, 5}},
      {"the window follows the text cursor when it changed",
       "TTT.TTT",
       ".....cc",
       7,
       4,
       {3, 5, 6, 7}},
      {"a cursor that did not change leaves the changed rows in charge",
       "TTTTTT",
       "...c..",
       1,
       3,
       {2, 3, 4}},
      {"a change larger than the window shows its top", "TTTTTT", ".cccc.", 6, 2, {2, 3}},
  };
  for (const ViewCase& c : table) {
    SCOPED_TRACE(c.what);
    TerminalView view;
    view.pick(Marks(c.screen, 'T'), Marks(c.changed, 'c'), c.cursorRow, c.terminalRows);
    EXPECT_EQ(view.rows(), c.shown);
  }
}

TEST(TerminalView, TheWindowStaysPutWhileWhatChangesIsInItAndMouseRowsMapBack) {
  TerminalView view;
  const auto text = Marks("TTTTTTTT", 'T');
  view.pick(text, Marks("......cc", 'c'), 8, 4);  // down to the last row
  EXPECT_EQ(view.rows(), (std::vector<int>{5, 6, 7, 8}));
  view.pick(text, Marks("......c.", 'c'), 7, 4);  // back up one: still in view
  EXPECT_EQ(view.rows(), (std::vector<int>{5, 6, 7, 8}));
  view.pick(text, Marks("...c....", 'c'), 4, 4);  // above the window: it moves up to it
  EXPECT_EQ(view.rows(), (std::vector<int>{4, 5, 6, 7}));
  EXPECT_EQ(view.screenRowOf(1), 4);
  EXPECT_EQ(view.screenRowOf(4), 7);
  EXPECT_EQ(view.screenRowOf(9), 7);
}

}  // namespace
}  // namespace kovra::platform
