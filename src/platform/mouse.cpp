/*
 * Balances pointer hides against shows: reset sets -1 and show stops at 0, so two hides from there
 * need two shows.
 */
#include "mouse.h"

#include <algorithm>
#include <climits>

namespace kovra::platform {

int Mouse::reset() {
  if (!installed_) return 0;
  present_ = true;
  showCount_ = -1;  // a reset hides the pointer, as function 0 does
  return 2;
}

void Mouse::show() {
  if (present_ && showCount_ < 0) ++showCount_;
}

void Mouse::hide() {
  if (present_ && showCount_ > INT_MIN) --showCount_;
}

void Mouse::clampTo(int width, int height) {
  // The inner max keeps clamp's bounds ordered for a zero width.
  state_.x = std::clamp(state_.x, 0, std::max(0, width - 1));
  state_.y = std::clamp(state_.y, 0, std::max(0, height - 1));
}

}  // namespace kovra::platform
