// What the end-to-end terminal tests share: the rows a real terminal shows, read as text, and the
// exit status the shell around the program writes to a file.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "machine/text_codec.h"
#include "support/temp_dir.h"

namespace kovra::testing {

using Rows = std::vector<std::u32string>;

// A word as sh reads it literally.
inline std::string ShellQuoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The field editor's cursor turns through these over a field's dot; it may stand in another
// phase in the terminal than in the dump.
inline bool IsCursorPhase(char32_t c) {
  return c == U'\u2502' || c == U'/' || c == U'\u2500' || c == U'\\' || c == U'\u00B7';
}

// A cell of a headless dump that shows text: not a blank, not the full block of a drawn area,
// not a cell without a glyph.
inline bool IsDumpText(char32_t c) {
  return c != U' ' && c != U'\u2588' && c != U'\u00A4';
}

inline std::string RowsText(const Rows& rows) {
  std::string text;
  for (const auto& row : rows) {
    for (char32_t c : row) text += platform::encodeUtf8(c);
    text += '\n';
  }
  return text;
}

// The number the shell wrote to `status` in `dir` once the program ended.
inline std::optional<int> WaitForStatusFile(const TempDir& dir, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    const std::string text = dir.read("status");
    if (!text.empty() && text.back() == '\n') return std::stoi(text);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return std::nullopt;
}

}  // namespace kovra::testing
