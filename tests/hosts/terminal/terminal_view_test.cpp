#include "hosts/terminal/terminal_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/terminal/terminal_picture.h"
#include "machine/screen.h"

namespace kovra::platform {
namespace {

// A screen as a string, one letter a row: 'T' text, 'd' a drawing, '.' only the backdrop.
std::vector<RowContent> Rows(const std::string& rows) {
  std::vector<RowContent> content;
  for (const char c : rows) {
    content.push_back(c == 'T'   ? RowContent::Text
                      : c == 'd' ? RowContent::Drawing
                                 : RowContent::Backdrop);
  }
  return content;
}

struct ViewCase {
  const char* what;
  const char* screen;
  FocusRows focus;
  int terminalRows;
  std::vector<int> shown;
};

TEST(TerminalView, BackdropRowsGoFirstThenDrawingsThenAWindowHoldsTheFocus) {
  const std::vector<ViewCase> table = {
      {"a screen that fits is shown whole", "T..T", {}, 4, {1, 2, 3, 4}},
      {"the middle of the longest backdrop stretch goes first",
       "T.T....T",
       {},
       6,
       {1, 2, 3, 4, 7, 8}},
      {"of equally long stretches the lowest", "T..T..T", {}, 6, {1, 2, 3, 4, 5, 7}},
      {"a drawing stays while a backdrop row can go", "T.d.T", {}, 4, {1, 2, 3, 5}},
      {"drawings go once the backdrop is gone, before any text", "TddTdT", {}, 4, {1, 2, 4, 6}},
      {"the focus stays though it carries no text", "TTdTT", {3, 3}, 4, {1, 2, 3, 5}},
      {"text alone: title, the top of the rest, and the last row",
       "TTTdTTTT",
       {},
       5,
       {1, 2, 3, 5, 8}},
      {"the window holds the focus low down", "TTTTTTTT", {7, 7}, 5, {1, 5, 6, 7, 8}},
      {"and goes back to the top with it", "TTTTTTTT", {2, 2}, 5, {1, 2, 3, 4, 8}},
      {"a focus taller than the window shows its top", "TTTTTTTT", {3, 7}, 4, {1, 3, 4, 8}},
      {"the title as focus keeps the window at the top", "TTTTTT", {1, 1}, 4, {1, 2, 3, 6}},
  };
  for (const ViewCase& c : table) {
    SCOPED_TRACE(c.what);
    TerminalView view;
    view.pick(Rows(c.screen), c.focus, c.terminalRows);
    EXPECT_EQ(view.rows(), c.shown);
  }
}

// The rows shown are the same whatever was shown before: the focus coming from far below
// or from just above gives the same window.
TEST(TerminalView, TheRowsShownDependOnTheScreenAloneAndMouseRowsMapBack) {
  const auto text = Rows("TTTTTTTTTT");
  TerminalView fromBelow, fromAbove;
  fromBelow.pick(text, {9, 9}, 5);
  fromBelow.pick(text, {4, 4}, 5);
  fromAbove.pick(text, {3, 3}, 5);
  fromAbove.pick(text, {4, 4}, 5);
  EXPECT_EQ(fromBelow.rows(), (std::vector<int>{1, 2, 3, 4, 10}));
  EXPECT_EQ(fromAbove.rows(), fromBelow.rows());
  fromBelow.pick(text, {9, 9}, 5);
  EXPECT_EQ(fromBelow.rows(), (std::vector<int>{1, 7, 8, 9, 10}));
  EXPECT_EQ(fromBelow.screenRowOf(1), 1);
  EXPECT_EQ(fromBelow.screenRowOf(2), 7);
  EXPECT_EQ(fromBelow.screenRowOf(9), 10);
}

// The heart monitor's screen (25 rows of 14 pixels) on 24 rows: the text bars, the baseline at
// y = 170 and the spike stay; a row that shows only the black plot goes. Then the screen's
// own backdrop, marked after it was drawn, counts as nothing.
TEST(TerminalPicture, ARowWithADrawingStaysWhileARowOfBackdropGoes) {
  Screen screen;
  screen.setMode(ScreenMode::Ega640x350);
  screen.fillBox(0, 16, 639, 334, 15);
  screen.markBackdrop();
  screen.locate(1, 65);
  screen.print("BPM =  64", false);
  screen.locate(25, 3);
  screen.print("Sun, Feb 26, 1995", false);
  screen.line(0, 170, 5, 170, 2);
  TerminalPicture picture(ColourDepth::TrueColour);
  picture.draw(screen, 24);
  for (int row : {1, 13, 25}) EXPECT_EQ(picture.screenRowOf(row - (row > 20)), row);

  screen.line(40, 100, 45, 240, 2);  // a spike from row 8 to row 18
  picture.draw(screen, 24);
  std::vector<int> shown;
  for (int t = 1; t <= 24; ++t) shown.push_back(picture.screenRowOf(t));
  for (int row = 8; row <= 18; ++row) {
    EXPECT_NE(std::find(shown.begin(), shown.end(), row), shown.end()) << row;
  }

  // Figures drawn before the mark are backdrop; one drawn after it is not.
  screen.setMode(ScreenMode::Vga640x480);
  for (int y = 0; y < 480; y += 16) screen.box(3, y + 3, 600, y + 9, 7);
  screen.markBackdrop();
  screen.box(3, 20 * 16 + 2, 60, 20 * 16 + 12, 9);
  picture.draw(screen, 24);
  shown.clear();
  for (int t = 1; t <= 24; ++t) shown.push_back(picture.screenRowOf(t));
  EXPECT_NE(std::find(shown.begin(), shown.end(), 21), shown.end());
  EXPECT_EQ(shown.size(), 24u);
}

// The focus set on the screen decides the window, in the same picture as the move.
TEST(TerminalPicture, TheWindowFollowsTheScreensFocusInThePictureThatMovesIt) {
  Screen screen;
  screen.setMode(ScreenMode::Vga640x480);
  for (int row = 1; row <= 30; ++row) {
    screen.locate(row, 1);
    screen.print("row " + std::to_string(row), false);
  }
  TerminalPicture picture(ColourDepth::TrueColour);
  screen.setFocusRows(29, 29);
  picture.draw(screen, 24);
  EXPECT_EQ(picture.screenRowOf(23), 29);
  screen.setFocusRows(5, 5);  // nothing else changed: the picture is still due
  EXPECT_TRUE(picture.pending(screen));
  picture.draw(screen, 24);
  EXPECT_EQ(picture.screenRowOf(5), 5);
  EXPECT_EQ(picture.screenRowOf(24), 30);
}

}  // namespace
}  // namespace kovra::platform
