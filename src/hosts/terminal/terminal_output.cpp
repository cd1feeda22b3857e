#include "hosts/terminal/terminal_output.h"

#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "hosts/common/png_writer.h"
#include "hosts/terminal/terminal_cells.h"
#include "machine/text_codec.h"

namespace kovra::platform {

namespace {

constexpr char32_t kFullBlock = U'\u2588';
// Matches no cell: a terminal just cleared shows nothing known.
constexpr TermCell kUnknownCell{U'\uFFFF', 0xFFFFFFFFu, 0xFFFFFFFFu, false};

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

// The sixteen text-mode colours as a VGA shows them (DAC values 0-63).
constexpr std::array<Rgb6, 16> kTextColours = {{{0, 0, 0},
                                                {0, 0, 42},
                                                {0, 42, 0},
                                                {0, 42, 42},
                                                {42, 0, 0},
                                                {42, 0, 42},
                                                {42, 21, 0},
                                                {42, 42, 42},
                                                {21, 21, 21},
                                                {21, 21, 63},
                                                {21, 63, 21},
                                                {21, 63, 63},
                                                {63, 21, 21},
                                                {63, 21, 63},
                                                {63, 63, 21},
                                                {63, 63, 63}}};
// SGR numbers colours red-green-blue, the PC blue-green-red.
constexpr std::array<uint32_t, 8> kSgrOfTextColour = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr uint32_t kBright = 8;

uint32_t nearestTextColour(Rgb6 colour) {
  uint32_t best = 0;
  int bestDistance = 1 << 30;
  for (uint32_t i = 0; i < kTextColours.size(); ++i) {
    const Rgb6& c = kTextColours[i];
    const int dr = c.r - colour.r, dg = c.g - colour.g, db = c.b - colour.b;
    const int d = 2 * dr * dr + 4 * dg * dg + 3 * db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

// What a code page 437 terminal shows for the symbols whose codes are control characters
// there (the heart, the arrows): the nearest printable character.
uint8_t printableCp437(char32_t glyph) {
  const auto code = unicodeToCp437(glyph);
  if (!code) return '?';
  if (*code >= 32 && *code != 127) return *code;
  switch (*code) {
    case 16:
    case 26:
      return '>';
    case 17:
    case 27:
      return '<';
    case 24:
    case 30:
      return '^';
    case 25:
    case 31:
      return 'v';
    case 18:
    case 23:
      return 0xB3;  // the up-down arrows as a vertical line
    case 127:
      return '^';
    default:
      return '*';
  }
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
  if (depth_ == ColourDepth::Ansi16) return nearestTextColour(colour);
  const uint8_t r = dacTo8Bit(colour.r), g = dacTo8Bit(colour.g), b = dacTo8Bit(colour.b);
  if (depth_ == ColourDepth::TrueColour) return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
  return nearestPaletteIndex(r, g, b);
}

std::array<std::optional<TerminalOutput::CellForm>, 2> TerminalOutput::formsOf(
    const TermCell& cell) const {
  std::array<std::optional<CellForm>, 2> forms;
  if (cell.glyph == U' ') {
    forms[0] = CellForm{U' ', std::nullopt, cell.bg};
    // A bright background exists only as a foreground: the blank is written as a full block.
    if (cell.block || (depth_ == ColourDepth::Ansi16 && cell.bg >= kBright)) {
      forms[1] = CellForm{kFullBlock, cell.bg, std::nullopt};
    }
  } else if (cell.glyph == kFullBlock && !cell.block) {
    forms[0] = CellForm{kFullBlock, cell.fg, std::nullopt};
  } else if (cell.block) {
    const int pattern = quadrantPattern(cell.glyph);
    forms[0] = CellForm{cell.glyph, cell.fg, cell.bg};
    forms[1] = CellForm{quadrantGlyph(pattern ^ 15), cell.bg, cell.fg};
  } else {
    forms[0] = CellForm{cell.glyph, cell.fg, cell.bg};
  }
  if (forms[1] && showable(*forms[1]) && !showable(*forms[0])) std::swap(forms[0], forms[1]);
  if (forms[1] && !showable(*forms[1])) forms[1].reset();
  // Nothing shows the bright background: its dark half stands in, as on a PC with blinking on.
  if (!showable(*forms[0])) forms[0]->bg = *forms[0]->bg - kBright;
  return forms;
}

bool TerminalOutput::showable(const CellForm& form) const {
  return depth_ != ColourDepth::Ansi16 || !form.bg || *form.bg < kBright;
}

void TerminalOutput::appendGlyph(std::string& out, char32_t glyph) const {
  if (charset_ == Charset::Cp437) {
    out += char(printableCp437(glyph));
  } else {
    out += encodeUtf8(glyph);
  }
}

void TerminalOutput::update(std::string& out, const std::vector<TermCell>& wanted, int cols,
                            int rows) {
  startPicture(out, cols, rows);
  for (size_t index = 0; index < size_t(cols) * size_t(rows); ++index) {
    updateCell(out, wanted[index], index);
  }
}

void TerminalOutput::update(std::string& out, const std::vector<TermCell>& wanted, int cols,
                            int rows, const std::vector<uint32_t>& changed) {
  if (!known_ || cols != cols_ || rows != rows_) return update(out, wanted, cols, rows);
  for (const uint32_t index : changed) updateCell(out, wanted[index], index);
}

void TerminalOutput::startPicture(std::string& out, int cols, int rows) {
  if (known_ && cols == cols_ && rows == rows_) return;
  out += "\x1b[0m\x1b[2J";
  fg_.reset();
  bg_.reset();
  bold_ = false;
  cursorRow_ = cursorCol_ = 0;
  cols_ = cols;
  rows_ = rows;
  shown_.assign(size_t(cols) * size_t(rows), kUnknownCell);
  known_ = true;
}

void TerminalOutput::updateCell(std::string& out, const TermCell& wanted, size_t index) {
  const TermCell cell = canonical(wanted);
  if (cell == shown_[index]) return;
  moveTo(out, int(index / size_t(cols_)) + 1, int(index % size_t(cols_)) + 1);
  write(out, cell);
  shown_[index] = cell;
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
          appendGlyph(fill, form->glyph);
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
  appendGlyph(out, best->glyph);
  // After the picture's last column the cursor may sit there or wait to wrap: its column is
  // taken as unknown, its row stays.
  cursorCol_ = cursorCol_ > 0 && cursorCol_ < cols_ ? cursorCol_ + 1 : 0;
}

size_t TerminalOutput::colourCost(std::optional<uint32_t> fg, std::optional<uint32_t> bg) const {
  const bool fgChanges = fg && fg != fg_, bgChanges = bg && bg != bg_;
  if (!fgChanges && !bgChanges) return 0;
  if (depth_ == ColourDepth::Ansi16) {
    // "ESC [ 0 ; 1 ; 3f ; 4b m" at the most.
    const bool boldChanges = fgChanges && (*fg >= kBright) != bold_;
    return 3 + (fgChanges ? 2 : 0) + (bgChanges ? 3 : 0) + (boldChanges ? 2 : 0);
  }
  // "ESC [ ... m" with 38;5;n / 48;5;n (up to 9 bytes each) or 38;2;r;g;b (up to 16).
  const size_t each = depth_ == ColourDepth::TrueColour ? 16 : 9;
  return 3 + (fgChanges ? each : 0) + (bgChanges ? each : 0) + (fgChanges && bgChanges ? 1 : 0);
}

void TerminalOutput::setColours(std::string& out, std::optional<uint32_t> fg,
                                std::optional<uint32_t> bg) {
  const bool fgChanges = fg && fg != fg_, bgChanges = bg && bg != bg_;
  if (!fgChanges && !bgChanges) return;
  out += "\x1b[";
  if (depth_ == ColourDepth::Ansi16) {
    setAnsi16(out, fgChanges ? fg : std::nullopt, bgChanges ? bg : std::nullopt);
    out += 'm';
    return;
  }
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

// Bold brightens the foreground; turning it off needs a reset (SGR 22 is not known to every
// board terminal), after which both colours are set again.
void TerminalOutput::setAnsi16(std::string& out, std::optional<uint32_t> fg,
                               std::optional<uint32_t> bg) {
  const bool bright = fg ? *fg >= kBright : bold_;
  std::array<uint32_t, 3> codes;
  size_t count = 0;
  if (bold_ && !bright) {
    codes[count++] = 0;
    if (!bg) bg = bg_;
    bg_.reset();
  }
  if (bright && !bold_) codes[count++] = 1;
  if (fg) codes[count++] = 30 + kSgrOfTextColour[*fg & 7];
  if (bg) codes[count++] = 40 + kSgrOfTextColour[*bg & 7];
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) out += ';';
    appendNumber(out, codes[i]);
  }
  bold_ = bright;
  if (fg) fg_ = fg;
  if (bg) bg_ = bg;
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
