// The BIOS keyboard: a 15-key type-ahead buffer of characters and extended codes, and the
// shift-and-lock flags byte at 0040h:0017h.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace kovra::platform {

namespace keyflags {
constexpr uint8_t kRightShift = 0x01, kLeftShift = 0x02, kCtrl = 0x04, kAlt = 0x08;
constexpr uint8_t kScrollLock = 0x10, kNumLock = 0x20, kCapsLock = 0x40, kInsert = 0x80;
constexpr uint8_t kShiftBits = kRightShift | kLeftShift;
constexpr uint8_t kHeldBits = kRightShift | kLeftShift | kCtrl | kAlt;
}  // namespace keyflags

// Scan codes of extended keys (the byte after character 0).
namespace scan {
constexpr uint8_t kShiftTab = 15, kF1 = 59, kF10 = 68, kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75,
                  kRight = 77, kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83,
                  kShiftF1 = 84, kCtrlF1 = 94, kAltF1 = 104, kF11 = 133, kF12 = 134;
}  // namespace scan

struct KeyPress {
  std::string code;      // one character, or character 0 followed by the scan code
  uint8_t heldBits = 0;  // Shift/Ctrl/Alt bits (0-3) held when the key was pressed
  static KeyPress character(uint8_t ch, uint8_t held = 0) {
    return {std::string(1, char(ch)), held};
  }
  static KeyPress extended(uint8_t scanCode, uint8_t held = 0) {
    return {std::string{'\0', char(scanCode)}, held};
  }
};

class Keyboard {
 public:
  static constexpr size_t kBufferSize = 15;

  // A key from the host; false (and a dropped key) when the buffer is full, as the BIOS beeped.
  bool press(const KeyPress& key);
  // Takes the next key: "" when none is waiting. The Shift bits of the flags byte then show the
  // state that held when that key was pressed.
  std::string take();
  bool empty() const { return buffer_.empty(); }
  size_t pending() const { return buffer_.size(); }
  void clear() { buffer_.clear(); }

  // Shift, Ctrl and Alt as they are held on the real keyboard right now.
  void setHeld(uint8_t heldBits);
  uint8_t held() const { return held_; }

  uint8_t flags() const { return uint8_t((locks_ & ~keyflags::kHeldBits) | latchedHeld_); }
  // A program write: the lock bits become the emulated machine's own state; the held bits are
  // stored too, as the BIOS would until the next key event.
  void setFlags(uint8_t value);

 private:
  std::deque<KeyPress> buffer_;
  uint8_t held_ = 0;         // live state from the host
  uint8_t latchedHeld_ = 0;  // what the program reads
  uint8_t locks_ = 0;
};

}  // namespace kovra::platform
