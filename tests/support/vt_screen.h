// A tiny terminal for the tests: plays the bytes the terminal host writes (cursor moves, colour
// changes, clearing, UTF-8 characters) onto a grid of cells, as a real terminal would.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "machine/text_codec.h"

namespace kovra::testing {

struct VtCell {
  char32_t glyph = U' ';
  std::string fg = "default", bg = "default";  // the SGR text that set them, e.g. "2;255;0;0"
};

// Cursor and colours carry over from one play to the next, so output can be played in pieces. Each
// piece must end on a whole character and a whole escape sequence, as nothing unfinished is kept.
// Rows and columns count from 1.
class VtScreen {
 public:
  VtScreen(int cols, int rows) : cols_(cols), rows_(rows), cells_(size_t(cols * rows)) {}

  void play(std::string_view bytes) {
    const std::u32string text = platform::decodeUtf8(bytes);
    for (size_t i = 0; i < text.size(); ++i) {
      const char32_t c = text[i];
      if (c == 0x1b && i + 1 < text.size() && text[i + 1] == U'[') {
        // The sequence runs up to its final byte, 40h to 7Eh; the parameter bytes before it all
        // lie below that range.
        size_t end = i + 2;
        while (end < text.size() && !(text[end] >= 0x40 && text[end] <= 0x7e)) ++end;
        std::string parameters;
        for (size_t k = i + 2; k < end; ++k) parameters += char(text[k]);
        control(end < text.size() ? char(text[end]) : '?', parameters);
        i = end;
      } else if (c == U'\r') {
        col_ = 1;
      } else if (c == U'\n') {
        // A line feed on the bottom row stays there; the grid does not scroll.
        row_ = row_ < rows_ ? row_ + 1 : row_;
      } else if (c == U'\b') {
        col_ = col_ > 1 ? col_ - 1 : 1;
      } else if (c >= 0x20) {
        VtCell& cell = at(row_, col_);
        cell.glyph = c;
        cell.fg = fg_;
        cell.bg = bg_;
        if (col_ < cols_) ++col_;  // no line wrap, as the host sets it
      } else {
        // Counts any other control, including an ESC that does not open a "[" sequence, so a test
        // can check for them.
        ++strayControls;
      }
    }
  }

  // Row by row: with 80 columns, row 2, column 1 is cell 80. The position is not checked.
  VtCell& at(int row, int col) { return cells_[size_t((row - 1) * cols_ + (col - 1))]; }
  std::u32string row(int r) {
    std::u32string line;
    for (int c = 1; c <= cols_; ++c) line += at(r, c).glyph;
    return line;
  }
  int strayControls = 0;
  int cursorMoves = 0;  // CUP and CUF sequences played

 private:
  void control(char final, const std::string& parameters) {
    // Starting with one zero means values[0] exists even without parameters. "12;40" gives 12 and
    // 40; characters other than digits and semicolons are skipped.
    std::vector<int> values{0};
    for (char p : parameters) {
      if (p == ';') {
        values.push_back(0);
      } else if (p >= '0' && p <= '9') {
        values.back() = values.back() * 10 + (p - '0');
      }
    }
    switch (final) {
      case 'H':
        row_ = values[0] > 0 ? values[0] : 1;
        col_ = values.size() > 1 && values[1] > 0 ? values[1] : 1;
        ++cursorMoves;
        break;
      case 'C':
        col_ += values[0] > 0 ? values[0] : 1;
        if (col_ > cols_) col_ = cols_;
        ++cursorMoves;
        break;
      case 'J':
        // Clears the whole grid whatever the parameter, in the current colours, and leaves the
        // cursor where it is.
        for (VtCell& cell : cells_) cell = VtCell{U' ', fg_, bg_};
        break;
      case 'm':
        sgr(parameters);
        break;
      default:
        break;
    }
  }

  // "0", "38;2;r;g;b", "48;5;n" and combinations of them.
  void sgr(const std::string& parameters) {
    std::vector<std::string> parts;
    std::string part;
    // The added semicolon closes the last part. Empty parameters thus give one empty part, which
    // resets the colours like "0".
    for (char p : parameters + ";") {
      if (p == ';') {
        parts.push_back(part);
        part.clear();
      } else {
        part += p;
      }
    }
    for (size_t i = 0; i < parts.size(); ++i) {
      if (parts[i] == "0" || parts[i].empty()) {
        fg_ = bg_ = "default";
      } else if ((parts[i] == "38" || parts[i] == "48") && i + 1 < parts.size()) {
        // Parts taken after the 38 or 48: four for "2;r;g;b", two for "5;n". In
        // "38;2;255;0;0;48;5;17" the foreground becomes "2;255;0;0", the index moves on to the 48,
        // and the background becomes "5;17". Without the skip, a zero component would be read as a
        // reset.
        const size_t count = parts[i + 1] == "2" ? 4 : 2;
        std::string colour = parts[i + 1];
        for (size_t k = 2; k <= count && i + k < parts.size(); ++k) colour += ";" + parts[i + k];
        (parts[i] == "38" ? fg_ : bg_) = colour;
        i += count;
      }
    }
  }

  int cols_, rows_;
  std::vector<VtCell> cells_;
  int row_ = 1, col_ = 1;
  std::string fg_ = "default", bg_ = "default";
};

}  // namespace kovra::testing
