// The emulated screen as terminal cells: keeps the look of every cell and whether it shows more
// than the screen's backdrop, looks again only at the cells the program changed, and turns each
// new picture into the bytes that show it. A terminal with fewer rows than the screen gets the
// rows its view picks by what they carry and where the screen's focus is.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/terminal/terminal_cells.h"
#include "hosts/terminal/terminal_output.h"
#include "hosts/terminal/terminal_view.h"
#include "machine/screen.h"

namespace kovra::platform {

class TerminalPicture {
 public:
  explicit TerminalPicture(ColourDepth depth, Charset charset = Charset::Utf8)
      : output_(depth, charset),
        blocks_(charset == Charset::Cp437 ? BlockSet::Halves : BlockSet::Quadrants) {}

  // Something is waiting to be shown: a cell looks different, or the palette, the mode, the
  // backdrop, the focus or the terminal changed. Looks first at what the program drew since
  // the last call.
  bool pending(Screen& screen);
  // The bytes that show the screen as it stands on a terminal of `terminalRows` rows (none when
  // nothing changed); clears the screen's changed area. They stay until the next draw.
  const std::string& draw(Screen& screen, int terminalRows = kAllRows);
  static constexpr int kAllRows = 1 << 16;
  // The text DOS would leave on the console (machine/screen_dump's consoleText), in the
  // terminal's characters with its line ends, from the start of a line: what stays on its main
  // screen after the run.
  std::string consoleLines(const Screen& screen) const;
  // The screen row shown on a terminal row in the last picture.
  int screenRowOf(int terminalRow) const { return view_.screenRowOf(terminalRow); }
  // The terminal was cleared or resized: the next draw writes every cell.
  void invalidate() {
    output_.invalidate();
    invalidated_ = true;
  }

 private:
  // Looks again at the cells drawn into since the last call, and clears the screen's record.
  void takeChanges(Screen& screen);
  void lookAgain(const Screen& screen, int row, int col);
  RowContent contentOf(int row, int cols) const;
  bool paletteChanged(const Screen& screen) const;
  void pickView(const Screen& screen, int terminalRows);
  void fillCell(size_t terminalCell, size_t screenCell);

  TerminalOutput output_;
  BlockSet blocks_;
  TerminalView view_;
  bool invalidated_ = true;
  uint64_t shownMode_ = ~0ull;
  uint64_t shownBackdrop_ = ~0ull;
  FocusRows shownFocus_;
  std::array<Rgb6, 16> shownPalette_{};
  bool paletteShown_ = false;
  std::array<uint32_t, 16> colours_{};  // the palette in the terminal's terms
  std::vector<CellLook> looks_;
  std::vector<bool> drawn_;  // a cell's pixels differ from the backdrop's
  // A hash of each cell's pixels when its look was last taken: the program draws much that is
  // already there (the heart monitor's clock, every pass), and such a cell needs no new look.
  std::vector<uint64_t> pixelHashes_;
  bool looksChanged_ = false;  // since the last picture
  // The cells whose look changed since the last picture (indices into looks_), when the next
  // picture need not be made whole (wholePicture_).
  std::vector<uint32_t> changedCells_;
  bool wholePicture_ = true;
  uint64_t shownPaletteVersion_ = ~0ull;
  std::vector<RowContent> content_;  // what each screen row carries
  std::vector<int> viewRowOf_;       // the terminal row (0-based) of each screen row, or -1
  std::vector<TermCell> cells_;
  std::vector<uint32_t> changedTermCells_;
  std::string bytes_;  // the last picture's, its buffer kept for the next
};

}  // namespace kovra::platform
