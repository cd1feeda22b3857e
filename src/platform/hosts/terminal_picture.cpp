/*
 * Keeps two layers: looks hold a glyph and palette indexes per cell, and colours are applied to
 * them on each draw. A palette change therefore recolours the picture without reading the screen's
 * cells again.
 */
#include "platform/hosts/terminal_picture.h"

#include <algorithm>

namespace kovra::platform {

namespace {

std::array<Rgb6, 16> paletteOf(const Screen& screen) {
  std::array<Rgb6, 16> palette;
  for (int a = 0; a < 16; ++a) palette[size_t(a)] = screen.paletteEntry(a);
  return palette;
}

}  // namespace

bool TerminalPicture::pending(const Screen& screen) const {
  return !screen.dirty().empty() || screen.modeVersion() != shownMode_ || !paletteShown_ ||
         paletteOf(screen) != shownPalette_;
}

std::string TerminalPicture::draw(Screen& screen) {
  const ModeGeometry& g = screen.geometry();
  // The initial shownMode_ of all ones makes the first draw normally come this way, sizing looks_
  // before lookAgain writes into it.
  if (screen.modeVersion() != shownMode_) {
    shownMode_ = screen.modeVersion();
    looks_.assign(size_t(g.cols) * size_t(g.rows), CellLook{});
    lookAgain(screen, DirtyRect{0, 0, g.width - 1, g.height - 1});
  } else if (!screen.dirty().empty()) {
    lookAgain(screen, screen.dirty());
  }
  // Only after lookAgain has used the area, or those changes would be lost.
  screen.clearDirty();

  const std::array<Rgb6, 16> palette = paletteOf(screen);
  if (!paletteShown_ || palette != shownPalette_) {
    for (size_t a = 0; a < 16; ++a) colours_[a] = output_.colourOf(palette[a]);
    shownPalette_ = palette;
    paletteShown_ = true;
  }
  cells_.resize(looks_.size());
  for (size_t i = 0; i < looks_.size(); ++i) {
    const CellLook& look = looks_[i];
    cells_[i] = {look.glyph, colours_[look.fg & 15], colours_[look.bg & 15], look.block};
  }
  return output_.update(cells_, g.cols, g.rows);
}

void TerminalPicture::lookAgain(const Screen& screen, const DirtyRect& changed) {
  const ModeGeometry& g = screen.geometry();
  // Pixel bounds are inclusive and cells count from 1: with cellH 16, y0 = 15 and y1 = 16 give
  // rows 1 to 2. Clamping keeps the looks_ index inside the grid.
  const int firstRow = std::max(1, changed.y0 / g.cellH + 1);
  const int lastRow = std::min(g.rows, changed.y1 / g.cellH + 1);
  const int firstCol = std::max(1, changed.x0 / g.cellW + 1);
  const int lastCol = std::min(g.cols, changed.x1 / g.cellW + 1);
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int col = firstCol; col <= lastCol; ++col) {
      looks_[size_t(row - 1) * size_t(g.cols) + size_t(col - 1)] = lookOfCell(screen, row, col);
    }
  }
}

}  // namespace kovra::platform
