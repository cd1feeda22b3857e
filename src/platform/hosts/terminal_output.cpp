#include "platform/hosts/terminal_output.h"

#include <array>
#include <string_view>
#include <utility>

#include "platform/hosts/png_writer.h"
#include "platform/hosts/terminal_cells.h"
#include "platform/text_codec.h"

namespace kovra::platform {

namespace {

constexpr char32_t kFullBlock = U'\u2588';
// Matches no cell: a terminal just cleared shows nothing known.
constexpr TermCell kUnknownCell{U'\uFFFF', 0xFFFFFFFFu, 0xFFFFFFFFu, false};

// One way of writing a cell: its glyph and the colours it needs (none: any will do).
struct CellForm {
  char32_t glyph;
  std::optional<uint32_t> fg, bg;
};

// Cells that look the same are made equal: invisible colours are ignored, and a block
// approximation is kept in the form whose top left quadrant is background.
TermCell canonical(TermCell cell) {
  int pattern = cell.block ? quadrantPattern(cell.glyph) : -1;
  if (pattern >= 0) {
    if (cell.fg == cell.bg) pattern = 0;
    if (pattern & 1) {
      pattern ^= 15;
      std::swap(cell.fg, cell.bg);
    }
    cell.glyph = quadrantGlyph(pattern);
    if (pattern == 0) cell.fg = cell.bg;
    return cell;
  }
  if (cell.glyph == U' ') cell.fg = cell.bg;
  if (cell.glyph == kFullBlock) cell.bg = cell.fg;
  return cell;
}

// The ways a canonical cell can be written; a block approximation also as its complement.
std::array<std::optional<CellForm>, 2> formsOf(const TermCell& cell) {
  if (cell.glyph == U' ') {
    if (cell.block)
      return {CellForm{U' ', std::nullopt, cell.bg}, CellForm{kFullBlock, cell.bg, {}}};
    return {CellForm{U' ', std::nullopt, cell.bg}, std::nullopt};
  }
  if (cell.glyph == kFullBlock && !cell.block) {
    return {CellForm{kFullBlock, cell.fg, std::nullopt}, std::nullopt};
  }
  if (cell.block) {
    const int pattern = quadrantPattern(cell.glyph);
    return {CellForm{cell.glyph, cell.fg, cell.bg},
            CellForm{quadrantGlyph(pattern ^ 15), cell.bg, cell.fg}};
  }
  return {CellForm{cell.glyph, cell.fg, cell.bg}, std::nullopt};
}

// The 256-colour palette's 6 x 6 x 6 cube and grey ramp; the first 16 entries are left out,
// since every terminal has its own idea of them.
uint32_t nearestPaletteIndex(uint8_t r, uint8_t g, uint8_t b) {
  static constexpr std::array<int, 6> kLevels = {0, 95, 135, 175, 215, 255};
  auto distance = [&](int cr, int cg, int cb) {
    const int dr = cr - r, dg = cg - g, db = cb - b;
    return 2 * dr * dr + 4 * dg * dg + 3 * db * db;
  };
  uint32_t best = 16;
  int bestDistance = 1 << 30;
  for (int i = 0; i < 216; ++i) {
    const int d =
        distance(kLevels[size_t(i / 36)], kLevels[size_t(i / 6 % 6)], kLevels[size_t(i % 6)]);
    if (d < bestDistance) {
      bestDistance = d;
      best = uint32_t(16 + i);
    }
  }
  for (int i = 0; i < 24; ++i) {
    const int level = 8 + 10 * i;
    const int d = distance(level, level, level);
    if (d < bestDistance) {
      bestDistance = d;
      best = uint32_t(232 + i);
    }
  }
  return best;
}

void appendNumber(std::string& out, uint32_t value) {
  char digits[12];
  int n = 0;
  do {
    digits[n++] = char('0' + value % 10);
    value /= 10;
  } while (value > 0);
  while (n > 0) out += digits[--n];
}

}  // namespace

ColourDepth colourDepthFor(const char* colorterm) {
  const std::string_view value = colorterm ? colorterm : "";
  return value == "truecolor" || value == "24bit" ? ColourDepth::TrueColour
                                                  : ColourDepth::Palette256;
}

uint32_t TerminalOutput::colourOf(Rgb6 colour) const {
  const uint8_t r = dacTo8Bit(colour.r), g = dacTo8Bit(colour.g), b = dacTo8Bit(colour.b);
  if (depth_ == ColourDepth::TrueColour) return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
  return nearestPaletteIndex(r, g, b);
}

std::string TerminalOutput::update(const std::vector<TermCell>& wanted, int cols, int rows) {
  std::string out;
  if (!known_ || cols != cols_ || rows != rows_) {
    out += "\x1b[0m\x1b[2J";
    fg_.reset();
    bg_.reset();
    cursorRow_ = cursorCol_ = 0;
    cols_ = cols;
    rows_ = rows;
    shown_.assign(size_t(cols) * size_t(rows), kUnknownCell);
    known_ = true;
  }
  for (int row = 1; row <= rows; ++row) {
    for (int col = 1; col <= cols; ++col) {
      const size_t index = size_t(row - 1) * size_t(cols) + size_t(col - 1);
      const TermCell cell = canonical(wanted[index]);
      if (cell == shown_[index]) continue;
      moveTo(out, row, col);
      write(out, cell);
      shown_[index] = cell;
    }
  }
  return out;
}

void TerminalOutput::moveTo(std::string& out, int row, int col) {
  if (cursorRow_ == row && cursorCol_ == col) return;
  if (cursorRow_ == row && cursorCol_ > 0 && col > cursorCol_) {
    const int gap = col - cursorCol_;
    const size_t moveCost = gap == 1 ? 3 : gap < 10 ? 4 : 5;
    // Cells in between that need no colour change are cheaper to write again than to skip.
    std::string fill;
    bool filled = true;
    for (int c = cursorCol_; c < col && filled; ++c) {
      const TermCell& between = shown_[size_t(row - 1) * size_t(cols_) + size_t(c - 1)];
      filled = false;
      for (const auto& form : formsOf(between)) {
        if (form && colourCost(form->fg, form->bg) == 0) {
          fill += encodeUtf8(form->glyph);
          filled = fill.size() < moveCost;
          break;
        }
      }
    }
    if (filled) {
      out += fill;
    } else {
      out += "\x1b[";
      if (gap > 1) appendNumber(out, uint32_t(gap));
      out += 'C';
    }
    cursorCol_ = col;
    return;
  }
  if (col == 1 && cursorRow_ > 0 && row == cursorRow_ + 1) {
    out += "\r\n";
  } else if (col == 1 && row == cursorRow_) {
    out += '\r';
  } else {
    out += "\x1b[";
    if (row > 1 || col > 1) appendNumber(out, uint32_t(row));
    if (col > 1) {
      out += ';';
      appendNumber(out, uint32_t(col));
    }
    out += 'H';
  }
  cursorRow_ = row;
  cursorCol_ = col;
}

void TerminalOutput::write(std::string& out, const TermCell& cell) {
  const CellForm* best = nullptr;
  size_t bestCost = 0;
  const auto forms = formsOf(cell);
  for (const auto& form : forms) {
    if (!form) continue;
    const size_t cost = colourCost(form->fg, form->bg);
    if (!best || cost < bestCost) {
      best = &*form;
      bestCost = cost;
    }
  }
  setColours(out, best->fg, best->bg);
  out += encodeUtf8(best->glyph);
  // After the picture's last column the cursor may sit there or wait to wrap: its column is
  // taken as unknown, its row stays.
  cursorCol_ = cursorCol_ > 0 && cursorCol_ < cols_ ? cursorCol_ + 1 : 0;
}

size_t TerminalOutput::colourCost(std::optional<uint32_t> fg, std::optional<uint32_t> bg) const {
  const bool fgChanges = fg && fg != fg_, bgChanges = bg && bg != bg_;
  if (!fgChanges && !bgChanges) return 0;
  // "ESC [ ... m" with 38;5;n / 48;5;n (up to 9 bytes each) or 38;2;r;g;b (up to 16).
  const size_t each = depth_ == ColourDepth::TrueColour ? 16 : 9;
  return 3 + (fgChanges ? each : 0) + (bgChanges ? each : 0) + (fgChanges && bgChanges ? 1 : 0);
}

void TerminalOutput::setColours(std::string& out, std::optional<uint32_t> fg,
                                std::optional<uint32_t> bg) {
  const bool fgChanges = fg && fg != fg_, bgChanges = bg && bg != bg_;
  if (!fgChanges && !bgChanges) return;
  out += "\x1b[";
  if (fgChanges) {
    appendColour(out, true, *fg);
    fg_ = fg;
  }
  if (bgChanges) {
    if (fgChanges) out += ';';
    appendColour(out, false, *bg);
    bg_ = bg;
  }
  out += 'm';
}

void TerminalOutput::appendColour(std::string& out, bool foreground, uint32_t colour) const {
  out += foreground ? "38;" : "48;";
  if (depth_ == ColourDepth::Palette256) {
    out += "5;";
    appendNumber(out, colour);
    return;
  }
  out += "2;";
  appendNumber(out, colour >> 16 & 0xFF);
  out += ';';
  appendNumber(out, colour >> 8 & 0xFF);
  out += ';';
  appendNumber(out, colour & 0xFF);
}

}  // namespace kovra::platform
