#include "hosts/terminal/terminal_view.h"

#include <algorithm>
#include <optional>

namespace kovra::platform {

namespace {

// Leaves out up to `count` of the rows that carry `kind` and are not the focus: each time the
// middle row of the longest stretch of them still shown (the lowest of equally long ones).
// Returns how many it left out.
size_t dropRows(const std::vector<RowContent>& content, RowContent kind, FocusRows focus,
                std::vector<bool>& keep, size_t count) {
  size_t dropped = 0;
  for (; dropped < count; ++dropped) {
    std::vector<size_t> best, run;
    for (size_t i = 0; i <= content.size(); ++i) {
      if (i < content.size() && content[i] == kind && !focus.holds(int(i) + 1)) {
        if (keep[i]) run.push_back(i);
        continue;
      }
      if (!run.empty() && run.size() >= best.size()) best = run;
      run.clear();
    }
    if (best.empty()) break;
    keep[best[best.size() / 2]] = false;
  }
  return dropped;
}

// More rows than the terminal has, each with text or the focus: the first (the title), the
// last (the tab at the foot), and between them the topmost window over the rest that holds the
// focus (its top, when the focus is taller than the window).
std::vector<int> windowOver(const std::vector<int>& kept, FocusRows focus, size_t shown) {
  const bool framed = shown >= 3;
  const size_t first = framed ? 1 : 0;
  const size_t end = framed ? kept.size() - 1 : kept.size();
  const size_t size = framed ? shown - 2 : shown;
  std::optional<size_t> low, high;
  for (size_t k = first; k < end; ++k) {
    if (!focus.holds(kept[k])) continue;
    if (!low) low = k;
    high = k;
  }
  size_t top = first;
  if (high && *high >= top + size) top = *high + 1 - size;
  if (low && *low < top) top = *low;
  std::vector<int> rows;
  if (framed) rows.push_back(kept.front());
  rows.insert(rows.end(), kept.begin() + long(top), kept.begin() + long(top + size));
  if (framed) rows.push_back(kept.back());
  return rows;
}

}  // namespace

void TerminalView::pick(const std::vector<RowContent>& content, FocusRows focus, int terminalRows) {
  const size_t shown = size_t(std::max(1, terminalRows));
  std::vector<bool> keep(content.size(), true);
  size_t excess = content.size() > shown ? content.size() - shown : 0;
  excess -= dropRows(content, RowContent::Backdrop, focus, keep, excess);
  excess -= dropRows(content, RowContent::Drawing, focus, keep, excess);
  std::vector<int> kept;
  for (size_t i = 0; i < content.size(); ++i) {
    if (keep[i]) kept.push_back(int(i) + 1);
  }
  rows_ = kept.size() <= shown ? kept : windowOver(kept, focus, shown);
}

int TerminalView::screenRowOf(int terminalRow) const {
  if (rows_.empty()) return terminalRow;
  return rows_[size_t(std::clamp(terminalRow, 1, int(rows_.size())) - 1)];
}

}  // namespace kovra::platform
