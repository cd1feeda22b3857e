#include "machine/keyboard.h"

namespace kovra::platform {

bool Keyboard::press(const KeyPress& key) {
  if (buffer_.size() >= kBufferSize) return false;
  buffer_.push_back({key.code, uint8_t(key.heldBits & keyflags::kHeldBits)});
  return true;
}

std::string Keyboard::take() {
  if (buffer_.empty()) {
    latchedHeld_ = held_;
    return "";
  }
  KeyPress key = std::move(buffer_.front());
  buffer_.pop_front();
  // The program reads Shift after it took the key; it must see the state of that key's press,
  // not whatever is held now, or fast typing would lose capitals.
  latchedHeld_ = key.heldBits;
  return std::move(key.code);
}

void Keyboard::setHeld(uint8_t heldBits) {
  held_ = uint8_t(heldBits & keyflags::kHeldBits);
}

void Keyboard::setFlags(uint8_t value) {
  locks_ = uint8_t(value & ~keyflags::kHeldBits);
  latchedHeld_ = uint8_t(value & keyflags::kHeldBits);
}

}  // namespace kovra::platform
