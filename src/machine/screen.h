// The emulated VGA adapter: screen modes, indexed framebuffer, palette, text output with its
// cursor and viewport, character read-back and clipped drawing. Hosts only read the pixels and
// the palette from here; everything a DOS program saw of the screen lives in this class.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "machine/frame_buffer.h"

namespace kovra::platform {

enum class ScreenMode { Text80x25, Vga640x480, Ega640x350 };

// One palette entry as the DAC holds it: 0..63 per component.
struct Rgb6 {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb6&) const = default;
};

// The part of the framebuffer changed since the host last presented (empty when nothing did).
struct DirtyRect {
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive
  bool empty() const { return x1 < x0 || y1 < y0; }
  void add(int ax0, int ay0, int ax1, int ay1);
  void clear() { *this = DirtyRect{}; }
};

// The text cells the program drew into since the host last presented: a bit per cell, so that a
// host looks again at those cells alone, not at the rectangle that bounds them.
class DirtyCells {
 public:
  static constexpr int kMaxRows = 32, kMaxCols = 128;
  // Rows and columns 0-based, both corners included, already inside the grid.
  void add(int row0, int col0, int row1, int col1);
  bool empty() const { return rows_ == 0; }
  bool rowTouched(int row) const { return (rows_ >> row) & 1u; }
  bool touched(int row, int col) const {
    return (bits_[size_t(row)][size_t(col) >> 6] >> (col & 63)) & 1u;
  }
  void clear();

 private:
  std::array<std::array<uint64_t, 2>, kMaxRows> bits_{};
  uint32_t rows_ = 0;  // a bit per row with a touched cell
};

struct ModeGeometry {
  int width, height;  // pixels
  int cols, rows;     // text grid
  int cellW, cellH;   // pixels per text cell
};
ModeGeometry geometryOf(ScreenMode mode);
// Pixels of the largest mode's framebuffer (640 x 480).
inline constexpr size_t kMaxFramePixels = 640 * 480;

class Screen {
 public:
  Screen();  // starts in text mode, as DOS left the console

  // --- modes ---------------------------------------------------------------------------------
  // Clears the screen, homes the cursor, resets viewport and palette to the mode's defaults.
  void setMode(ScreenMode mode);
  ScreenMode mode() const { return mode_; }
  const ModeGeometry& geometry() const { return geo_; }
  bool isGraphics() const { return mode_ != ScreenMode::Text80x25; }

  // --- palette -------------------------------------------------------------------------------
  // 640x480: value = red + 256 * green + 65536 * blue (0..63 each).
  // 640x350: value = one of the 64 EGA colours (bits 0-2 blue/green/red at 2/3, 3-5 at 1/3).
  void setPalette(int attribute, uint32_t value);
  Rgb6 paletteEntry(int attribute) const { return palette_[attribute & 15]; }
  // Increments on every palette change; hosts compare it to know when to re-render.
  uint64_t paletteVersion() const { return paletteVersion_; }

  // --- text ----------------------------------------------------------------------------------
  // Rows and columns are 1-based. Text is code page 437 bytes.
  void locate(int row, int col);
  void setColor(int foreground);                  // graphics modes: attribute 0..15
  void setColor(int foreground, int background);  // text mode: 0..15 on 0..7
  int foreground() const { return fg_; }
  void print(std::string_view text, bool lineEnd = true);
  void printChar(uint8_t code);  // one character at the cursor, advancing it
  void lineEnd();
  void cls();  // clears the text viewport (whole screen when none is set) and homes the cursor
  // Confines printing and scrolling to rows topRow..bottomRow and puts the cursor on its first
  // row; an invalid range is ignored.
  void setViewport(int topRow, int bottomRow);
  void resetViewport();
  int cursorRow() const { return row_; }
  int cursorCol() const { return col_; }
  // The character code shown at a cell: text mode reads the cell; graphics modes match the
  // cell's pixels against the font (blank and unmatched cells read as 32).
  int readChar(int row, int col) const;
  // Like readChar, but -1 for a graphics cell that matches no glyph (for the text dumps).
  int matchChar(int row, int col) const;
  // The foreground attribute of a cell: text mode its attribute's low nibble, graphics modes the
  // first pixel that is not background; -1 for a blank cell.
  int cellForeground(int row, int col) const;
  // Text mode: the code and attribute of a cell, code in the low byte (its pixels follow from
  // them alone); -1 in graphics modes or off the screen.
  int textCell(int row, int col) const;
  void keyLabelsOff() {}  // the function-key label line is never shown here

  // --- drawing (graphics modes, clipped) -----------------------------------------------------
  void pset(int x, int y, int colour);
  int point(int x, int y) const;  // -1 outside the screen
  void line(double x0, double y0, double x1, double y1, int colour);
  void box(int x0, int y0, int x1, int y1, int colour);      // outline, both corners included
  void fillBox(int x0, int y0, int x1, int y1, int colour);  // filled, both corners included
  void floodFill(int x, int y, int paint, int border);
  // Angles in radians counter-clockwise from +x; start > end runs through angle 0.
  // aspect = vertical radius / horizontal radius. Without angles the whole circle is drawn.
  void circle(double cx, double cy, double radius, int colour, double aspect = 1.0);
  void arc(double cx, double cy, double radius, int colour, double start, double end,
           double aspect = 1.0);

  // --- for hosts -----------------------------------------------------------------------------
  const uint8_t* pixels() const { return pixels_.bytes(); }  // one attribute per pixel
  const DirtyRect& dirty() const { return dirty_; }
  // The cells within dirty() that were drawn into.
  const DirtyCells& dirtyCells() const { return dirtyCells_; }
  void clearDirty() {
    dirty_.clear();
    dirtyCells_.clear();
  }
  // Increments on every mode switch (the picture's size may change).
  uint64_t modeVersion() const { return modeVersion_; }

  // --- what matters on screen (for a host that cannot show every row; no pixel depends on it) -
  // What the screen shows now is its backdrop: a cell that still shows it carries nothing.
  // setMode and cls make the cleared screen the backdrop of what they clear.
  void markBackdrop();
  // Whether a cell's pixels are those its backdrop had (a match of their hashes).
  bool showsBackdrop(int row, int col) const;
  // The hash of a cell's pixels (machine/cell_hash.h).
  uint64_t cellPixelHash(int row, int col) const;
  // Increments when markBackdrop changed what counts as backdrop.
  uint64_t backdropVersion() const { return backdropVersion_; }
  // The text rows of what the user works on now (the field being typed in, the highlight),
  // first to last; setMode and cls clear it (0, 0).
  void setFocusRows(int first, int last);
  int focusFirstRow() const { return focusFirst_; }
  int focusLastRow() const { return focusLast_; }

 private:
  struct ArcRange {
    double start, end;
  };

  void renderTextCell(int row, int col);
  void paintGlyph(int row, int col, uint8_t code, int fg, int bg);
  void scrollViewport();
  void advanceRow();
  void clearTextRows(int topRow, int bottomRow);
  void markRowsBackdrop(int topRow, int bottomRow, uint8_t colour);
  // Whether every pixel of a cell has this colour.
  bool cellIsAll(int row, int col, uint8_t colour) const;
  // The one colour a cell painted with this glyph stamp shows all over, or -1.
  int stampedColour(uint32_t stamp) const;
  static uint32_t stampOf(uint8_t code, int fg, int bg) {
    return kStamped | code | uint32_t(fg & 0xFF) << 8 | uint32_t(bg & 0xFF) << 16;
  }
  // The rows, just cleared to `bg`, show blanks as if painted so.
  void stampBlanks(int topRow, int bottomRow, int fg, int bg);
  int cellIndex(int row, int col) const { return (row - 1) * geo_.cols + (col - 1); }
  // A cell's top left pixel; its rows lie geo_.width apart.
  const uint8_t* cellPixels(int row, int col) const {
    return pixels_.bytes() + size_t((row - 1) * geo_.cellH) * size_t(geo_.width) +
           size_t((col - 1) * geo_.cellW);
  }
  // Adds a rectangle, clipped to the screen, to the changed area.
  void markDirty(int x0, int y0, int x1, int y1);
  void resetPalette();
  uint8_t* pixelRow(int y) { return pixels_.writable() + static_cast<size_t>(y) * geo_.width; }
  // Clipped spans: a row from x0 to x1 and a column from y0 to y1, ends included, any order.
  void fillRowSpan(int y, int x0, int x1, uint8_t colour);
  void fillColumnSpan(int x, int y0, int y1, uint8_t colour);
  void drawEllipse(double cx, double cy, double radius, int colour, double aspect,
                   const ArcRange* range);

  ScreenMode mode_ = ScreenMode::Text80x25;
  ModeGeometry geo_{};
  FrameBuffer pixels_{kMaxFramePixels};
  std::array<Rgb6, 16> palette_{};
  // Text mode keeps its cells as the adapter's memory held them: code and attribute.
  std::vector<uint8_t> textCodes_, textAttrs_;
  // Per cell, the glyph and colours it was last painted with, while nothing else has drawn into
  // it since (0 otherwise): painting it so again changes no pixel, and is skipped. Programs
  // print the same text over and over (a clock, every pass of a loop).
  std::vector<uint32_t> glyphStamps_;
  static constexpr uint32_t kStamped = 1u << 24;  // code | fg << 8 | bg << 16 | kStamped
  int row_ = 1, col_ = 1;
  bool pendingWrap_ = false;
  int viewTop_ = 1, viewBottom_ = 25;
  int fg_ = 7, bg_ = 0;
  DirtyRect dirty_;
  DirtyCells dirtyCells_;
  uint64_t paletteVersion_ = 0, modeVersion_ = 0;
  // Per cell, what its backdrop showed: one colour all over (what a clear leaves, and most of
  // any backdrop), or else pixels of this hash. A copy of the pixels would hold a second frame
  // for the few hosts that ask.
  std::vector<uint8_t> backdropColours_;  // kHashedBackdrop: the cell's backdrop is its hash
  static constexpr uint8_t kHashedBackdrop = 0xFF;
  std::vector<uint64_t> backdropHashes_;
  uint64_t backdropVersion_ = 0;
  int focusFirst_ = 0, focusLast_ = 0;
};

}  // namespace kovra::platform
