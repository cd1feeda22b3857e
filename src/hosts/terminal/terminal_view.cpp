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
    // A stretch by where it starts and how many of its rows are still shown.
    size_t bestStart = 0, bestShown = 0, start = 0, shown = 0;
    for (size_t i = 0; i <= content.size(); ++i) {
      if (i < content.size() && content[i] == kind && !focus.holds(int(i) + 1)) {
        if (keep[i] && shown++ == 0) start = i;
        continue;
      }
      if (shown > 0 && shown >= bestShown) {
        bestStart = start;
        bestShown = shown;
      }
      shown = 0;
    }
    if (bestShown == 0) break;
    size_t middle = bestStart;
    for (size_t skip = bestShown / 2; skip > 0 || !keep[middle]; ++middle) {
      if (keep[middle]) --skip;
    }
    keep[middle] = false;
  }
  return dropped;
}

// More rows than the terminal has, each with text or the focus: the first (the title), the
// last (the tab at the foot), and between them the topmost window over the rest that holds the
// focus (its top, when the focus is taller than the window).
void windowOver(const std::vector<int>& kept, FocusRows focus, size_t shown,
                std::vector<int>& rows) {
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
  rows.clear();
  if (framed) rows.push_back(kept.front());
  rows.insert(rows.end(), kept.begin() + long(top), kept.begin() + long(top + size));
  if (framed) rows.push_back(kept.back());
}

}  // namespace

// The buffers are the view's own and kept from one picture to the next: a picture allocates
// nothing here.
bool TerminalView::pick(const std::vector<RowContent>& content, FocusRows focus, int terminalRows) {
  const size_t shown = size_t(std::max(1, terminalRows));
  keep_.assign(content.size(), true);
  size_t excess = content.size() > shown ? content.size() - shown : 0;
  excess -= dropRows(content, RowContent::Backdrop, focus, keep_, excess);
  excess -= dropRows(content, RowContent::Drawing, focus, keep_, excess);
  kept_.clear();
  for (size_t i = 0; i < content.size(); ++i) {
    if (keep_[i]) kept_.push_back(int(i) + 1);
  }
  if (kept_.size() > shown) {
    windowOver(kept_, focus, shown, picked_);
  } else {
    picked_.swap(kept_);
  }
  if (picked_ == rows_) return false;
  rows_.swap(picked_);
  return true;
}

int TerminalView::screenRowOf(int terminalRow) const {
  if (rows_.empty()) return terminalRow;
  return rows_[size_t(std::clamp(terminalRow, 1, int(rows_.size())) - 1)];
}

}  // namespace kovra::platform
