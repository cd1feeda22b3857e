// Which rows of the emulated screen a terminal with fewer rows shows (80 x 24 or 80 x 25 for a
// screen of 30 rows). Rows that show only the backdrop go first, then rows with a drawing but
// no text, each time from the middle of the longest stretch of them, so that what stays keeps
// its shape; the focus (the field being typed in, the highlight) always stays. When the text
// rows alone are still too many, the view is a window over them that holds the focus, with the
// screen's first text row (its title) above it and its last (a tab, say) below. The rows shown
// depend on the screen as it stands alone, never on what was shown before.
#pragma once

#include <cstdint>
#include <vector>

namespace kovra::platform {

// What a screen row carries, least first.
enum class RowContent : uint8_t { Backdrop, Drawing, Text };

// The rows of the focus, 1-based, first to last; none when first is 0.
struct FocusRows {
  int first = 0, last = 0;
  bool holds(int row) const { return first > 0 && row >= first && row <= last; }
  bool operator==(const FocusRows&) const = default;
};

class TerminalView {
 public:
  // `content` holds one entry a screen row (row 1 first). True when the rows shown changed.
  bool pick(const std::vector<RowContent>& content, FocusRows focus, int terminalRows);

  // The screen rows shown, top to bottom.
  const std::vector<int>& rows() const { return rows_; }
  // The screen row under a terminal row (clamped to the rows shown).
  int screenRowOf(int terminalRow) const;

 private:
  std::vector<int> rows_;
  std::vector<bool> keep_;
  std::vector<int> kept_, picked_;
};

}  // namespace kovra::platform
