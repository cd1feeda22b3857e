// Which rows of the emulated screen a terminal with fewer rows shows (80 x 24 or 80 x 25 for a
// screen of 30 rows): rows that carry no text go first, from the middle of the longest stretch
// of them, so that lines and panel edges beside the text stay; when the text rows alone are still
// too many, the view is a window over them that follows what changes: the text cursor when it
// is in the change (the field being typed in), else the rows that changed (a highlight moved).
#pragma once

#include <optional>
#include <vector>

namespace kovra::platform {

class TerminalView {
 public:
  // Rows are 1-based. `hasText` and `changed` hold one entry a screen row; `changed` marks the
  // rows whose look changed since the last pick.
  void pick(const std::vector<bool>& hasText, const std::vector<bool>& changed, int cursorRow,
            int terminalRows);
  // A new screen mode: the window starts at the top again.
  void reset() { top_ = 0; }

  // The screen rows shown, top to bottom.
  const std::vector<int>& rows() const { return rows_; }
  // The screen row under a terminal row (clamped to the rows shown).
  int screenRowOf(int terminalRow) const;

 private:
  std::vector<int> rows_;
  size_t top_ = 0;  // the first shown of the text rows, when they scroll
};

}  // namespace kovra::platform
