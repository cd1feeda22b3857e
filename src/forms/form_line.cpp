/*
 * Prints form text as a run of caption lines: a markup line stores a starting row, column and
 * colour in FormLineState, and each later text is drawn there, after which the row moves down and
 * the colour steps on. A run's markup line therefore has to come before its texts. The other
 * routines work from the cursor, so callers position it first.
 */
#include "forms/form_line.h"

#include <cmath>

#include "machine/screen.h"

namespace kovra {

namespace {

constexpr char kEsc = 27;
constexpr int kScreenColumns = 80;
constexpr int kHighlightColour = 9;

// A two-digit decimal field of a markup line, read the way VAL reads it.
int markupNumber(std::string_view digits) {
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  return value;
}

void startRun(FormLineState& state, std::string_view markup) {
  // "~~16,03,02" leaves "16,03,02": row 16, column 3, and colour 2 from the last two characters.
  std::string_view rest = markup.substr(2);
  state.row = markupNumber(rest.substr(0, 2));
  state.column = rest.size() >= 5 ? markupNumber(rest.substr(3, 2)) : 0;
  state.colour = markupNumber(rest.size() >= 2 ? rest.substr(rest.size() - 2) : rest);
  state.colourStep = 1;
}

// The shades swing between 8 and 1 without repeating either end: 7, 8, 7 at the top and 2, 1, 2 at
// the bottom.
void advanceColour(FormLineState& state) {
  state.colour += state.colourStep;
  if (state.colour == 9) {
    state.colour = 7;
    state.colourStep = -1;
  } else if (state.colour == 0) {
    state.colour = 2;
    state.colourStep = 1;
  }
}

}  // namespace

void FormLine(platform::Screen& screen, FormLineState& state, std::string_view text) {
  if (text.substr(0, 2) == "~~") {
    startRun(state, text);
    return;
  }
  state.width = state.column > 40 ? 37 : 38;
  if (!text.empty() && text.front() == kEsc) {
    state.highlight = true;
    text.remove_prefix(1);
  }
  state.lineBuffer.assign(text);
  // Text longer than the width is printed whole; only shorter text is changed.
  if (int(text.size()) < state.width)
    state.lineBuffer.append(state.width - text.size(), kPlaceholderDot);

  screen.setColor(state.highlight ? kHighlightColour : state.colour);
  screen.locate(state.row, state.column);
  screen.print(state.lineBuffer, false);

  advanceColour(state);
  state.row += 1;
  state.highlight = false;
}

void CenterText(platform::Screen& screen, std::string_view text) {
  // Halves go to the even neighbour, as the run-time rounds.
  const int column = int(std::nearbyint(40.0 - double(text.size()) / 2.0));
  screen.locate(screen.cursorRow(), column);
  screen.print(text, true);
}

void DotLeft(platform::Screen& screen) {
  const int row = screen.cursorRow();
  const int column = screen.cursorCol();
  if (column <= 1 || column > kScreenColumns) return;
  screen.locate(row, column - 1);
  screen.print(std::string_view(&kPlaceholderDot, 1), false);
  // Printing the dot moved the cursor on, so it is put back.
  screen.locate(row, column - 1);
}

void PrintWithinRow(platform::Screen& screen, std::string_view text) {
  // At column 71 there is room for 10 characters, columns 71 to 80.
  const int room = kScreenColumns - screen.cursorCol() + 1;
  if (room <= 0) return;
  screen.print(text.substr(0, size_t(room)), false);
}

}  // namespace kovra
