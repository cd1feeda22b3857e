/*
 * Walks the screen's cells by 1-based row and column and builds a string from per-cell queries.
 * Two dumps keep the full grid and mark unmatched cells, while the console form reads them as
 * blanks and trims.
 */
#include "machine/screen_dump.h"

#include "machine/text_codec.h"

namespace kovra::platform {

namespace {

constexpr char kNoGlyph[] = "\xC2\xA4";  // '¤'

// Codes 0 and 255 show as blanks, like 32; written as plain blanks they stay readable.
bool isBlankCode(int code) {
  return code == 0 || code == 32 || code == 255;
}

std::string cellText(int code) {
  // Must precede the cast below, which would turn -1 into 255.
  if (code < 0) return kNoGlyph;
  if (isBlankCode(code)) return " ";
  return encodeUtf8(cp437ToUnicode(uint8_t(code)));
}

char cellAttribute(const Screen& screen, int row, int col) {
  // Tested first because an unmatched graphics cell still has lit pixels, so cellForeground would
  // give it a colour digit.
  if (screen.matchChar(row, col) < 0) return '?';
  const int fg = screen.cellForeground(row, col);
  if (fg < 0) return '.';
  return "0123456789abcdef"[fg & 15];
}

}  // namespace

std::string textDump(const Screen& screen) {
  const ModeGeometry& g = screen.geometry();
  std::string out;
  for (int row = 1; row <= g.rows; ++row) {
    for (int col = 1; col <= g.cols; ++col) out += cellText(screen.matchChar(row, col));
    out += '\n';
  }
  return out;
}

std::string attrsDump(const Screen& screen) {
  const ModeGeometry& g = screen.geometry();
  std::string out;
  for (int row = 1; row <= g.rows; ++row) {
    for (int col = 1; col <= g.cols; ++col) out += cellAttribute(screen, row, col);
    out += '\n';
  }
  return out;
}

std::string consoleText(const Screen& screen) {
  const ModeGeometry& g = screen.geometry();
  std::string out;
  for (int row = 1; row <= g.rows; ++row) {
    int last = 0;  // the last column that is not blank
    for (int col = 1; col <= g.cols; ++col) {
      // readChar returns 32 for an unmatched cell, so it counts as blank here.
      if (!isBlankCode(screen.readChar(row, col))) last = col;
    }
    // Blank rows vanish even between written ones, so output lines need not match screen rows.
    if (last == 0) continue;
    for (int col = 1; col <= last; ++col) out += cellText(screen.readChar(row, col));
    out += '\n';
  }
  return out;
}

}  // namespace kovra::platform
