#include "hosts/terminal/terminal_picture.h"

#include <algorithm>
#include <cstring>

#include "machine/screen_dump.h"
#include "machine/text_codec.h"

namespace kovra::platform {

namespace {

std::array<Rgb6, 16> paletteOf(const Screen& screen) {
  std::array<Rgb6, 16> palette;
  for (int a = 0; a < 16; ++a) palette[size_t(a)] = screen.paletteEntry(a);
  return palette;
}

FocusRows focusOf(const Screen& screen) {
  return {screen.focusFirstRow(), screen.focusLastRow()};
}

// A character other than a blank or a solid block.
bool isText(const CellLook& look) {
  return !look.block && look.glyph != U' ' && look.glyph != U'\u2588';
}

bool differsFromBackdrop(const Screen& screen, int row, int col) {
  const ModeGeometry& g = screen.geometry();
  const size_t x0 = size_t((col - 1) * g.cellW);
  for (int y = (row - 1) * g.cellH; y < row * g.cellH; ++y) {
    const size_t at = size_t(y) * size_t(g.width) + x0;
    if (std::memcmp(screen.pixels() + at, screen.backdrop() + at, size_t(g.cellW)) != 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool TerminalPicture::pending(const Screen& screen) const {
  return invalidated_ || !screen.dirty().empty() || screen.modeVersion() != shownMode_ ||
         screen.backdropVersion() != shownBackdrop_ || focusOf(screen) != shownFocus_ ||
         !paletteShown_ || paletteOf(screen) != shownPalette_;
}

std::string TerminalPicture::draw(Screen& screen, int terminalRows) {
  const ModeGeometry& g = screen.geometry();
  if (screen.modeVersion() != shownMode_ || screen.backdropVersion() != shownBackdrop_) {
    if (screen.modeVersion() != shownMode_) {
      looks_.assign(size_t(g.cols) * size_t(g.rows), CellLook{});
      drawn_.assign(looks_.size(), false);
    }
    shownMode_ = screen.modeVersion();
    shownBackdrop_ = screen.backdropVersion();
    lookAgain(screen, DirtyRect{0, 0, g.width - 1, g.height - 1});
  } else if (!screen.dirty().empty()) {
    lookAgain(screen, screen.dirty());
  }
  screen.clearDirty();

  const std::array<Rgb6, 16> palette = paletteOf(screen);
  if (!paletteShown_ || palette != shownPalette_) {
    for (size_t a = 0; a < 16; ++a) colours_[a] = output_.colourOf(palette[a]);
    shownPalette_ = palette;
    paletteShown_ = true;
  }
  std::vector<RowContent> content(size_t(g.rows));
  for (int row = 1; row <= g.rows; ++row) content[size_t(row - 1)] = contentOf(row, g.cols);
  shownFocus_ = focusOf(screen);
  view_.pick(content, shownFocus_, terminalRows);

  const std::vector<int>& rows = view_.rows();
  cells_.resize(rows.size() * size_t(g.cols));
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t col = 0; col < size_t(g.cols); ++col) {
      const CellLook& look = looks_[size_t(rows[r] - 1) * size_t(g.cols) + col];
      cells_[r * size_t(g.cols) + col] = {look.glyph, colours_[look.fg & 15],
                                          colours_[look.bg & 15], look.block};
    }
  }
  invalidated_ = false;
  return output_.update(cells_, g.cols, int(rows.size()));
}

std::string TerminalPicture::consoleLines(const Screen& screen) const {
  std::string text = consoleText(screen);
  if (output_.charset() == Charset::Cp437) text = utf8ToCp437(text);
  std::string lines = text.empty() ? "" : "\r\n";  // from the start of a line
  for (const char c : text) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  return lines;
}

RowContent TerminalPicture::contentOf(int row, int cols) const {
  const size_t first = size_t((row - 1) * cols);
  RowContent content = RowContent::Backdrop;
  for (size_t cell = first; cell < first + size_t(cols); ++cell) {
    if (isText(looks_[cell])) return RowContent::Text;
    if (drawn_[cell]) content = RowContent::Drawing;
  }
  return content;
}

void TerminalPicture::lookAgain(const Screen& screen, const DirtyRect& changed) {
  const ModeGeometry& g = screen.geometry();
  const int firstRow = std::max(1, changed.y0 / g.cellH + 1);
  const int lastRow = std::min(g.rows, changed.y1 / g.cellH + 1);
  const int firstCol = std::max(1, changed.x0 / g.cellW + 1);
  const int lastCol = std::min(g.cols, changed.x1 / g.cellW + 1);
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int col = firstCol; col <= lastCol; ++col) {
      const size_t cell = size_t(row - 1) * size_t(g.cols) + size_t(col - 1);
      looks_[cell] = lookOfCell(screen, row, col, blocks_);
      drawn_[cell] = differsFromBackdrop(screen, row, col);
    }
  }
}

}  // namespace kovra::platform
