#include "hosts/terminal/terminal_view.h"

#include <algorithm>

namespace kovra::platform {

namespace {

// Leaves out `count` of the rows without text: each time the middle row of the longest stretch
// of them still shown (the lowest of equally long ones).
void dropTextless(const std::vector<bool>& hasText, std::vector<bool>& keep, size_t count) {
  for (size_t dropped = 0; dropped < count; ++dropped) {
    std::vector<int> best;
    std::vector<int> run;
    for (size_t i = 0; i <= hasText.size(); ++i) {
      if (i < hasText.size() && !hasText[i]) {
        if (keep[i]) run.push_back(int(i));
        continue;
      }
      if (!run.empty() && run.size() >= best.size()) best = run;
      run.clear();
    }
    if (best.empty()) return;
    keep[size_t(best[best.size() / 2])] = false;
  }
}

}  // namespace

void TerminalView::pick(const std::vector<bool>& hasText, const std::vector<bool>& changed,
                        int cursorRow, int terminalRows) {
  const size_t screenRows = hasText.size();
  const size_t shown = size_t(std::max(1, terminalRows));
  rows_.clear();
  std::vector<bool> keep(screenRows, true);
  const size_t textRows = size_t(std::count(hasText.begin(), hasText.end(), true));
  if (screenRows > shown) {
    dropTextless(hasText, keep, std::min(screenRows - shown, screenRows - textRows));
  }
  std::vector<int> kept;
  for (size_t i = 0; i < screenRows; ++i) {
    if (keep[i]) kept.push_back(int(i) + 1);
  }
  if (kept.size() <= shown) {
    rows_ = kept;
    top_ = 0;
    return;
  }

  // Still too many: a window over the text rows, moved as little as keeps the focus in it.
  auto changedAt = [&](int row) {
    return row >= 1 && size_t(row) <= changed.size() && changed[size_t(row - 1)];
  };
  std::optional<size_t> low, high;
  for (size_t k = 0; k < kept.size(); ++k) {
    const bool focus = changedAt(cursorRow) ? kept[k] == cursorRow : changedAt(kept[k]);
    if (!focus) continue;
    if (!low) low = k;
    high = k;
  }
  if (low) {
    if (*high >= top_ + shown) top_ = *high + 1 - shown;
    if (*low < top_ || *high - *low + 1 > shown) top_ = *low;
  }
  top_ = std::min(top_, kept.size() - shown);
  rows_.assign(kept.begin() + long(top_), kept.begin() + long(top_ + shown));
}

int TerminalView::screenRowOf(int terminalRow) const {
  if (rows_.empty()) return terminalRow;
  return rows_[size_t(std::clamp(terminalRow, 1, int(rows_.size())) - 1)];
}

}  // namespace kovra::platform
