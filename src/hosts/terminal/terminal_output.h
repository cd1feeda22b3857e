// The bytes that bring a terminal from what it shows to the next picture: only the cells that
// changed are written, with the shortest cursor moves and colour changes that get there.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "machine/screen.h"

namespace kovra::platform {

// Ansi16: the eight colours of SGR 30-37 and 40-47, the bright eight as bold foregrounds, as a
// board's caller's terminal has them.
enum class ColourDepth { TrueColour, Palette256, Ansi16 };
// 24-bit colour when COLORTERM says the terminal has it, the 256-colour palette otherwise.
ColourDepth colourDepthFor(const char* colorterm);

// The bytes of the characters: UTF-8, or code page 437 for a board's caller.
enum class Charset { Utf8, Cp437 };

// A cell as the terminal shows it: colours already in the terminal's terms (0xRRGGBB for 24-bit
// colour, a palette index 16-255 for 256 colours, a text-mode colour 0-15 for Ansi16).
struct TermCell {
  char32_t glyph = U' ';
  uint32_t fg = 0, bg = 0;
  bool block = false;  // a block approximation, which may be written as its complement
  bool operator==(const TermCell&) const = default;
};

class TerminalOutput {
 public:
  explicit TerminalOutput(ColourDepth depth, Charset charset = Charset::Utf8)
      : depth_(depth), charset_(charset) {}

  ColourDepth depth() const { return depth_; }
  Charset charset() const { return charset_; }
  // A DAC colour in the terminal's terms.
  uint32_t colourOf(Rgb6 colour) const;

  // The bytes that show `wanted` (cols x rows cells, row by row) at the top left of the
  // terminal. The first picture, one of a new size, and the first after invalidate() clear the
  // terminal and write every cell.
  std::string update(const std::vector<TermCell>& wanted, int cols, int rows) {
    std::string out;
    update(out, wanted, cols, rows);
    return out;
  }
  // The same bytes when only the cells at `changed` (indices into `wanted`, ascending) may
  // differ from the last picture: the cost follows the change, not the size of the picture.
  std::string update(const std::vector<TermCell>& wanted, int cols, int rows,
                     const std::vector<uint32_t>& changed) {
    std::string out;
    update(out, wanted, cols, rows, changed);
    return out;
  }
  // As above, appended to `out`, whose buffer a caller keeps from one picture to the next.
  void update(std::string& out, const std::vector<TermCell>& wanted, int cols, int rows);
  void update(std::string& out, const std::vector<TermCell>& wanted, int cols, int rows,
              const std::vector<uint32_t>& changed);
  // What the terminal shows is no longer known (it was resized or written over).
  void invalidate() { known_ = false; }

 private:
  struct CellForm {
    char32_t glyph;
    std::optional<uint32_t> fg, bg;
  };
  // The ways a canonical cell can be written, those the colour depth can show first.
  std::array<std::optional<CellForm>, 2> formsOf(const TermCell& cell) const;
  bool showable(const CellForm& form) const;
  void appendGlyph(std::string& out, char32_t glyph) const;
  void startPicture(std::string& out, int cols, int rows);
  void updateCell(std::string& out, const TermCell& wanted, size_t index);
  void moveTo(std::string& out, int row, int col);
  void write(std::string& out, const TermCell& cell);
  void setColours(std::string& out, std::optional<uint32_t> fg, std::optional<uint32_t> bg);
  size_t colourCost(std::optional<uint32_t> fg, std::optional<uint32_t> bg) const;
  void appendColour(std::string& out, bool foreground, uint32_t colour) const;
  void setAnsi16(std::string& out, std::optional<uint32_t> fg, std::optional<uint32_t> bg);

  ColourDepth depth_;
  Charset charset_;
  bool known_ = false;
  int cols_ = 0, rows_ = 0;
  std::vector<TermCell> shown_;
  int cursorRow_ = 0, cursorCol_ = 0;  // 1-based; 0 when not known
  std::optional<uint32_t> fg_, bg_;    // the colours the terminal writes in now
  bool bold_ = false;                  // Ansi16: the bright foregrounds are on
};

}  // namespace kovra::platform
