/*
 * Turns an emulated screen into the terminal bytes that show its latest state. Dirty cells are
 * filtered by pixel hash, then by look, and the survivors gather in a list until draw() turns them
 * into terminal cells and TerminalOutput turns those into bytes. Both pending() and draw() consume
 * the screen's dirty marks, so what pending() finds stays in the members for the next draw(). A
 * new mode, backdrop, palette or choice of rows drops the list and goes over the whole picture.
 */
#include "hosts/terminal/terminal_picture.h"

#include <algorithm>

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

// A graphics cell's pixels, hashed; a text cell's pixels follow from its code and attribute.
uint64_t pixelHash(const Screen& screen, int row, int col) {
  // A negative textCell() means a graphics cell. Text value n gives n + 1, so a text cell never
  // hashes to 0.
  if (const int text = screen.textCell(row, col); text >= 0) return uint64_t(text) + 1;
  return screen.cellPixelHash(row, col);
}

}  // namespace

bool TerminalPicture::pending(Screen& screen) {
  // The dirty marks can stay as they are here: draw() sees the same version change, looks at every
  // cell and clears them itself.
  if (screen.modeVersion() != shownMode_ || screen.backdropVersion() != shownBackdrop_) {
    return true;
  }
  takeChanges(screen);
  return invalidated_ || looksChanged_ || focusOf(screen) != shownFocus_ || paletteChanged(screen);
}

bool TerminalPicture::paletteChanged(const Screen& screen) const {
  if (!paletteShown_) return true;
  // The colours are compared only once the version has moved; a program that writes the same
  // palette again causes no redraw.
  return screen.paletteVersion() != shownPaletteVersion_ && paletteOf(screen) != shownPalette_;
}

// Only the cells the program drew into, and of those only the ones whose pixels changed: a
// picture of the heart monitor touches a few dozen cells of the hundreds its rectangle spans.
void TerminalPicture::takeChanges(Screen& screen) {
  const DirtyCells& changed = screen.dirtyCells();
  if (changed.empty()) return;
  const ModeGeometry& g = screen.geometry();
  for (int row = 1; row <= g.rows; ++row) {
    if (!changed.rowTouched(row - 1)) continue;
    for (int col = 1; col <= g.cols; ++col) {
      if (!changed.touched(row - 1, col - 1)) continue;
      const uint64_t hash = pixelHash(screen, row, col);
      uint64_t& known = pixelHashes_[size_t(row - 1) * size_t(g.cols) + size_t(col - 1)];
      if (hash == known) continue;
      // A new hash need not mean a new look, so lookAgain() decides whether the cell has to be
      // redrawn.
      known = hash;
      lookAgain(screen, row, col);
    }
  }
  screen.clearDirty();
}

// The result refers to a buffer that the next call clears. It is empty when nothing changed.
const std::string& TerminalPicture::draw(Screen& screen, int terminalRows) {
  bytes_.clear();
  const ModeGeometry& g = screen.geometry();
  if (screen.modeVersion() != shownMode_ || screen.backdropVersion() != shownBackdrop_) {
    if (screen.modeVersion() != shownMode_) {
      // lookAgain() compares with the old entries, so both lists need the new size before the loop
      // below.
      looks_.assign(size_t(g.cols) * size_t(g.rows), CellLook{});
      drawn_.assign(looks_.size(), false);
    }
    shownMode_ = screen.modeVersion();
    shownBackdrop_ = screen.backdropVersion();
    // Set before the loop so that lookAgain() lists no cells, and so that indices gathered under
    // the old mode are never used with the new column count.
    wholePicture_ = true;
    pixelHashes_.resize(looks_.size());
    for (int row = 1; row <= g.rows; ++row) {
      for (int col = 1; col <= g.cols; ++col) {
        pixelHashes_[size_t(row - 1) * size_t(g.cols) + size_t(col - 1)] =
            pixelHash(screen, row, col);
        lookAgain(screen, row, col);
      }
    }
    looksChanged_ = true;
    screen.clearDirty();
  } else {
    takeChanges(screen);
  }

  const bool newPalette = paletteChanged(screen);
  if (!invalidated_ && !looksChanged_ && !newPalette && focusOf(screen) == shownFocus_) {
    return bytes_;
  }
  looksChanged_ = false;
  if (newPalette) {
    const std::array<Rgb6, 16> palette = paletteOf(screen);
    wholePicture_ |= palette != shownPalette_ || !paletteShown_;
    for (size_t a = 0; a < 16; ++a) colours_[a] = output_.colourOf(palette[a]);
    shownPalette_ = palette;
    paletteShown_ = true;
  }
  shownPaletteVersion_ = screen.paletteVersion();
  wholePicture_ |= invalidated_;
  invalidated_ = false;
  // This may still set wholePicture_, so it has to run before the branch below.
  pickView(screen, terminalRows);

  const std::vector<int>& rows = view_.rows();
  const size_t cols = size_t(g.cols);
  if (wholePicture_) {
    cells_.resize(rows.size() * cols);
    for (size_t r = 0; r < rows.size(); ++r) {
      for (size_t col = 0; col < cols; ++col) {
        fillCell(r * cols + col, size_t(rows[r] - 1) * cols + col);
      }
    }
    // Whole means that every cell is compared; TerminalOutput still writes only those that differ
    // from what it last showed.
    output_.update(bytes_, cells_, g.cols, int(rows.size()));
  } else {
    changedTermCells_.clear();
    for (const uint32_t cell : changedCells_) {
      const int r = viewRowOf_[cell / cols];
      if (r < 0) continue;
      // With 80 columns, cell 325 is column offset 5 of screen row 5; if that row is shown third
      // (r = 2), it lands at 2 * 80 + 5 = 165.
      const size_t at = size_t(r) * cols + cell % cols;
      fillCell(at, cell);
      changedTermCells_.push_back(uint32_t(at));
    }
    // Several rounds of changes may have gathered, so the list can be out of order, and update()
    // expects ascending indices. A cell listed twice is harmless: the second time it equals what
    // is shown.
    std::sort(changedTermCells_.begin(), changedTermCells_.end());
    output_.update(bytes_, cells_, g.cols, int(rows.size()), changedTermCells_);
  }
  changedCells_.clear();
  wholePicture_ = false;
  return bytes_;
}

// The rows to show, from what every row carries now; a different choice of rows (or of the
// terminal's size) makes the picture whole.
void TerminalPicture::pickView(const Screen& screen, int terminalRows) {
  const ModeGeometry& g = screen.geometry();
  if (wholePicture_ || content_.size() != size_t(g.rows)) {
    content_.resize(size_t(g.rows));
    for (int row = 1; row <= g.rows; ++row) content_[size_t(row - 1)] = contentOf(row, g.cols);
  } else {
    // The changed cells come a row at a time: each row is looked at once.
    int lastRow = 0;
    for (const uint32_t cell : changedCells_) {
      const int row = int(cell / uint32_t(g.cols)) + 1;
      if (row == lastRow) continue;
      lastRow = row;
      content_[size_t(row - 1)] = contentOf(row, g.cols);
    }
  }
  shownFocus_ = focusOf(screen);
  if (!view_.pick(content_, shownFocus_, terminalRows) && viewRowOf_.size() == size_t(g.rows))
    return;
  wholePicture_ = true;
  // Rows left out keep -1. If rows 1, 2 and 5 are shown, entry 4 becomes 2.
  viewRowOf_.assign(size_t(g.rows), -1);
  for (size_t r = 0; r < view_.rows().size(); ++r) viewRowOf_[size_t(view_.rows()[r] - 1)] = int(r);
}

void TerminalPicture::fillCell(size_t terminalCell, size_t screenCell) {
  const CellLook& look = looks_[screenCell];
  cells_[terminalCell] = {look.glyph, colours_[look.fg & 15], colours_[look.bg & 15], look.block};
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

// One text cell settles the row, even on the backdrop; otherwise a single drawn cell makes it a
// drawing.
RowContent TerminalPicture::contentOf(int row, int cols) const {
  const size_t first = size_t((row - 1) * cols);
  RowContent content = RowContent::Backdrop;
  for (size_t cell = first; cell < first + size_t(cols); ++cell) {
    if (isText(looks_[cell])) return RowContent::Text;
    if (drawn_[cell]) content = RowContent::Drawing;
  }
  return content;
}

void TerminalPicture::lookAgain(const Screen& screen, int row, int col) {
  const size_t cell = size_t(row - 1) * size_t(screen.geometry().cols) + size_t(col - 1);
  const CellLook look = lookOfCell(screen, row, col, blocks_);
  const bool drawn = !screen.showsBackdrop(row, col);
  if (look == looks_[cell] && drawn == drawn_[cell]) return;
  looks_[cell] = look;
  drawn_[cell] = drawn;
  looksChanged_ = true;
  if (wholePicture_) return;
  // Pictures held back (by a slow line, say) gather changes up to a whole picture's worth.
  if (changedCells_.size() >= looks_.size()) {
    wholePicture_ = true;
    changedCells_.clear();
    return;
  }
  changedCells_.push_back(uint32_t(cell));
}

}  // namespace kovra::platform
