#include "machine/mouse.h"

#include <algorithm>

namespace kovra::platform {

int Mouse::reset() {
  if (!installed_) return 0;
  present_ = true;
  shown_ = false;  // a reset hides the pointer, as function 0 does
  return 2;
}

// Show and hide switch the pointer on and off; they do not nest. The program hides the pointer
// before every redraw and shows it after, so a nesting count would keep it hidden on the first
// menu screen, where the user needs it most.
void Mouse::show() {
  if (present_) shown_ = true;
}

void Mouse::hide() {
  if (present_) shown_ = false;
}

void Mouse::clampTo(int width, int height) {
  state_.x = std::clamp(state_.x, 0, std::max(0, width - 1));
  state_.y = std::clamp(state_.y, 0, std::max(0, height - 1));
}

}  // namespace kovra::platform
