#include "hosts/terminal/terminal_picture.h"

#include <algorithm>

namespace kovra::platform {

namespace {

std::array<Rgb6, 16> paletteOf(const Screen& screen) {
  std::array<Rgb6, 16> palette;
  for (int a = 0; a < 16; ++a) palette[size_t(a)] = screen.paletteEntry(a);
  return palette;
}

// A row must stay in view when a cell of it shows a character other than a blank or a solid
// block, or is drawn in a pulsing colour.
bool mustShow(const std::vector<CellLook>& looks, int row, int cols,
              const std::array<bool, 16>& pulsing) {
  for (int col = 0; col < cols; ++col) {
    const CellLook& look = looks[size_t((row - 1) * cols + col)];
    if (!look.block && look.glyph != U' ' && look.glyph != U'\u2588') return true;
    if ((look.glyph != U' ' && pulsing[look.fg & 15]) || pulsing[look.bg & 15]) return true;
  }
  return false;
}

}  // namespace

bool TerminalPicture::pending(const Screen& screen) const {
  return invalidated_ || !screen.dirty().empty() || screen.modeVersion() != shownMode_ ||
         !paletteShown_ || paletteOf(screen) != shownPalette_;
}

std::string TerminalPicture::draw(Screen& screen, int terminalRows) {
  const ModeGeometry& g = screen.geometry();
  const bool modeChanged = screen.modeVersion() != shownMode_;
  if (modeChanged) {
    shownMode_ = screen.modeVersion();
    view_.reset();
    rowChanged_.assign(size_t(g.rows), true);
    looks_.assign(size_t(g.cols) * size_t(g.rows), CellLook{});
    lookAgain(screen, DirtyRect{0, 0, g.width - 1, g.height - 1});
  } else if (!screen.dirty().empty()) {
    lookAgain(screen, screen.dirty());
  }
  screen.clearDirty();

  const std::array<Rgb6, 16> palette = paletteOf(screen);
  std::array<bool, 16> pulsing{};
  for (size_t a = 0; a < 16; ++a) {
    PaletteActivity& activity = paletteActivity_[a];
    if (modeChanged) {
      activity = {};
    } else if (paletteShown_ && palette[a] != shownPalette_[a]) {
      activity.repeated = activity.picturesSinceChange < kPulseMemory;
      activity.picturesSinceChange = 0;
    }
    pulsing[a] = activity.repeated && activity.picturesSinceChange < kPulseMemory;
    if (activity.picturesSinceChange < kPulseMemory) ++activity.picturesSinceChange;
  }
  if (!paletteShown_ || palette != shownPalette_) {
    for (size_t a = 0; a < 16; ++a) colours_[a] = output_.colourOf(palette[a]);
    shownPalette_ = palette;
    paletteShown_ = true;
  }
  std::vector<bool> rowHasText(size_t(g.rows));
  for (int row = 1; row <= g.rows; ++row) {
    rowHasText[size_t(row - 1)] = mustShow(looks_, row, g.cols, pulsing);
  }
  view_.pick(rowHasText, rowChanged_, screen.cursorRow(), terminalRows);
  rowChanged_.assign(size_t(g.rows), false);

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

void TerminalPicture::lookAgain(const Screen& screen, const DirtyRect& changed) {
  const ModeGeometry& g = screen.geometry();
  const int firstRow = std::max(1, changed.y0 / g.cellH + 1);
  const int lastRow = std::min(g.rows, changed.y1 / g.cellH + 1);
  const int firstCol = std::max(1, changed.x0 / g.cellW + 1);
  const int lastCol = std::min(g.cols, changed.x1 / g.cellW + 1);
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int col = firstCol; col <= lastCol; ++col) {
      CellLook& look = looks_[size_t(row - 1) * size_t(g.cols) + size_t(col - 1)];
      const CellLook now = lookOfCell(screen, row, col, blocks_);
      if (now == look) continue;
      look = now;
      rowChanged_[size_t(row - 1)] = true;
    }
  }
}

}  // namespace kovra::platform
