// The bytes that bring a terminal from what it shows to the next picture: only the cells that
// changed are written, with the shortest cursor moves and colour changes that get there.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace kovra::platform {

enum class ColourDepth { TrueColour, Palette256 };
// 24-bit colour when COLORTERM says the terminal has it, the 256-colour palette otherwise.
ColourDepth colourDepthFor(const char* colorterm);

// A cell as the terminal shows it: colours already in the terminal's terms (0xRRGGBB for 24-bit
// colour, a palette index 16-255 otherwise).
struct TermCell {
  char32_t glyph = U' ';
  uint32_t fg = 0, bg = 0;
  bool block = false;  // a block approximation, which may be written as its complement
  bool operator==(const TermCell&) const = default;
};

class TerminalOutput {
 public:
  explicit TerminalOutput(ColourDepth depth) : depth_(depth) {}

  ColourDepth depth() const { return depth_; }
  // A DAC colour in the terminal's terms.
  uint32_t colourOf(Rgb6 colour) const;

  // The bytes that show `wanted` (cols x rows cells, row by row) at the top left of the
  // terminal. The first picture, one of a new size, and the first after invalidate() clear the
  // terminal and write every cell.
  std::string update(const std::vector<TermCell>& wanted, int cols, int rows);
  // What the terminal shows is no longer known (it was resized or written over).
  void invalidate() { known_ = false; }

 private:
  void moveTo(std::string& out, int row, int col);
  void write(std::string& out, const TermCell& cell);
  void setColours(std::string& out, std::optional<uint32_t> fg, std::optional<uint32_t> bg);
  size_t colourCost(std::optional<uint32_t> fg, std::optional<uint32_t> bg) const;
  void appendColour(std::string& out, bool foreground, uint32_t colour) const;

  ColourDepth depth_;
  bool known_ = false;
  int cols_ = 0, rows_ = 0;
  std::vector<TermCell> shown_;
  int cursorRow_ = 0, cursorCol_ = 0;  // 1-based; 0 when not known
  std::optional<uint32_t> fg_, bg_;    // the colours the terminal writes in now
};

}  // namespace kovra::platform
