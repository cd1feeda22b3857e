#include "help/box_line.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "machine/screen.h"

namespace kovra {

namespace {

constexpr char kMarker = '\xE1';
constexpr std::string_view kTopLeft = "\xDA", kTopRight = "\xBF";
constexpr std::string_view kBottomLeft = "\xC0", kBottomRight = "\xD9";
constexpr char kHorizontal = '\xC4';
constexpr std::string_view kVertical = "\xB3";

// Characters `from`..`from + count - 1` (1-based) of s, as much of them as there is.
std::string_view mid(std::string_view s, size_t from, size_t count) {
  return from - 1 < s.size() ? s.substr(from - 1, count) : std::string_view();
}

// The numeric value of a field: leading blanks skipped, then a sign, digits and one decimal
// point as far as they go; nothing numeric reads as 0.
float fieldValue(std::string_view field) {
  size_t at = field.find_first_not_of(' ');
  if (at == std::string_view::npos) return 0;
  float sign = 1;
  if (field[at] == '-' || field[at] == '+') {
    if (field[at] == '-') sign = -1;
    ++at;
  }
  float value = 0, scale = 0;
  for (; at < field.size(); ++at) {
    const char c = field[at];
    if (c == '.' && scale == 0) {
      scale = 1;
    } else if (c >= '0' && c <= '9') {
      if (scale == 0) {
        value = value * 10 + float(c - '0');
      } else {
        scale /= 10;
        value += scale * float(c - '0');
      }
    } else {
      break;
    }
  }
  return sign * value;
}

// Box coordinates are kept as reals and used rounded to the nearest integer, ties to even.
int rounded(float value) {
  return int(std::nearbyint(value));
}

std::string spaces(int count) {
  return std::string(size_t(std::max(count, 0)), ' ');
}

// Moves to a box position; a box that reaches off the screen is drawn at its nearest cell
// instead of stopping the program.
void locateInBox(platform::Screen& screen, float row, float col) {
  const auto& geometry = screen.geometry();
  screen.locate(std::clamp(rounded(row), 1, geometry.rows),
                std::clamp(rounded(col), 1, geometry.cols));
}

void printBorder(platform::Screen& screen, const BoxState& state, int width,
                 std::string_view leftCorner, std::string_view rightCorner) {
  locateInBox(screen, state.row, state.left);
  std::string border(leftCorner);
  border.append(size_t(std::max(width, 0)), kHorizontal);
  border.append(rightCorner);
  screen.print(border);
}

std::string textArea(std::string_view text, int width, int mode) {
  const int length = int(text.size());
  if (mode & kBoxRightAligned) return spaces(width - length) + std::string(text);
  if (mode & kBoxCentred) {
    const float spare = float(width) / 2 - float(length) / 2;
    return spaces(int(std::floor(spare + 0.5f))) + std::string(text) +
           spaces(int(std::floor(spare)));
  }
  // Left-aligned text is cut to the box and padded out to it.
  const size_t area = size_t(std::max(width, 2));
  std::string line(text.substr(0, area));
  line.resize(area, ' ');
  return line;
}

// Takes a leading "_x" control code off the text; reports the border requests it makes.
void takeControlCode(std::string_view& text, BoxState& state, bool& top, bool& bottom) {
  if (text.empty() || text[0] != '_') return;
  const char code = text.size() > 1 ? text[1] : '\0';
  text.remove_prefix(std::min<size_t>(2, text.size()));
  switch (code) {
    case '1':
      top = true;
      break;
    case '2':
      state.mode ^= kBoxBorders;
      break;
    case '3':
      bottom = true;
      break;
    case 'C':
      state.mode = (state.mode & kBoxBorders) | kBoxCentred;
      break;
    case 'L':
      state.mode = state.mode & kBoxBorders;
      break;
    case 'R':
      state.mode = (state.mode & kBoxBorders) | kBoxRightAligned;
      break;
    default:
      break;
  }
}

}  // namespace

void BoxLine(platform::Screen& screen, BoxState& state, std::string_view markup) {
  screen.setColor(0, 7);
  std::string_view text = markup;

  if (text.size() >= 2 && text[0] == kMarker && text[1] == kMarker) {
    const float width = fieldValue(mid(text, 3, 2));
    state.left = 40 - std::floor(width / 2);
    state.right = state.left + width;
    state.row = fieldValue(mid(text, 6, 2));
    text = {};
  }
  const int cursorRow = screen.cursorRow(), cursorCol = screen.cursorCol();

  if (!text.empty() && text[0] == kMarker) {
    state.left = fieldValue(mid(text, 2, 2));
    state.right = fieldValue(mid(text, 5, 2));
    state.row = fieldValue(mid(text, 8, 2));
  }
  if (text.empty() || text[0] == kMarker) return;

  bool top = false, bottom = false;
  takeControlCode(text, state, top, bottom);
  if (text.empty()) return;

  const int width = rounded(state.right) - rounded(state.left);
  if (top) {
    printBorder(screen, state, width, kTopLeft, kTopRight);
    state.mode |= kBoxBorders;
    state.row += 1;
  }
  const bool borders = state.mode & kBoxBorders;
  std::string line = borders ? std::string(kVertical) : std::string();
  line += textArea(text, width, state.mode);
  if (borders) line += kVertical;
  locateInBox(screen, state.row, state.left);
  screen.print(line);
  state.row += 1;
  // The bottom border stays where the next line would go.
  if (bottom) printBorder(screen, state, width, kBottomLeft, kBottomRight);
  screen.locate(cursorRow, cursorCol);
}

}  // namespace kovra
