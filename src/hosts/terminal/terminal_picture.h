// The emulated screen as terminal cells: keeps the look of every cell, looks again only at the
// cells the program changed, and turns each new picture into the bytes that show it. A terminal
// with fewer rows than the screen gets the rows its view picks.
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

  // Something is waiting to be shown.
  bool pending(const Screen& screen) const;
  // The bytes that show the screen as it stands on a terminal of `terminalRows` rows (none when
  // nothing changed); clears the screen's changed area.
  std::string draw(Screen& screen, int terminalRows = kAllRows);
  static constexpr int kAllRows = 1 << 16;
  // The screen row shown on a terminal row in the last picture.
  int screenRowOf(int terminalRow) const { return view_.screenRowOf(terminalRow); }
  // The terminal was cleared or resized: the next draw writes every cell.
  void invalidate() {
    output_.invalidate();
    invalidated_ = true;
  }
  // A palette entry that changed again within this many pictures of its last change is
  // pulsing: what is drawn in it (the highlighted Exit sign, say) stays in view like text.
  static constexpr int kPulseMemory = 16;

 private:
  void lookAgain(const Screen& screen, const DirtyRect& changed);

  TerminalOutput output_;
  BlockSet blocks_;
  TerminalView view_;
  std::vector<bool> rowChanged_;  // since the last picture
  bool invalidated_ = true;
  struct PaletteActivity {
    int picturesSinceChange = kPulseMemory;
    bool repeated = false;  // changed again soon after a change
  };
  std::array<PaletteActivity, 16> paletteActivity_{};
  uint64_t shownMode_ = ~0ull;
  std::array<Rgb6, 16> shownPalette_{};
  bool paletteShown_ = false;
  std::array<uint32_t, 16> colours_{};  // the palette in the terminal's terms
  std::vector<CellLook> looks_;
  std::vector<TermCell> cells_;
};

}  // namespace kovra::platform
