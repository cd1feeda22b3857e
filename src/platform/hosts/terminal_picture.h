// The emulated screen as terminal cells: keeps the look of every cell, looks again only at the
// cells the program changed, and turns each new picture into the bytes that show it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/hosts/terminal_cells.h"
#include "platform/hosts/terminal_output.h"
#include "platform/screen.h"

namespace kovra::platform {

class TerminalPicture {
 public:
  explicit TerminalPicture(ColourDepth depth) : output_(depth) {}

  // Something is waiting to be shown.
  bool pending(const Screen& screen) const;
  // The bytes that show the screen as it stands (none when nothing changed); clears the screen's
  // changed area.
  std::string draw(Screen& screen);
  // The terminal was cleared or resized: the next draw writes every cell.
  void invalidate() { output_.invalidate(); }

 private:
  void lookAgain(const Screen& screen, const DirtyRect& changed);

  TerminalOutput output_;
  uint64_t shownMode_ = ~0ull;
  std::array<Rgb6, 16> shownPalette_{};
  bool paletteShown_ = false;
  std::array<uint32_t, 16> colours_{};  // the palette in the terminal's terms
  std::vector<CellLook> looks_;
  std::vector<TermCell> cells_;
};

}  // namespace kovra::platform
