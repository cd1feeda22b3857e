// Mouse buttons as a host hands them to the machine: a press stays down until the program has
// read the mouse with it down, however soon the button was let go. A quick click (a touchpad tap,
// or a press and release that arrive in one batch of events) is then seen like any other.
#pragma once

namespace kovra::platform {

class ButtonLatch {
 public:
  // Buttons (1 left, 2 right) went down or up.
  void press(int bits) {
    down_ |= bits;
    unseen_ |= bits;
    releasedEarly_ &= ~bits;
  }
  void release(int bits) {
    const int early = bits & unseen_;
    releasedEarly_ |= early;
    down_ &= ~(bits & ~early);
  }
  // The program read the mouse with these buttons down. True when a release that waited for
  // this read now takes effect, so the buttons changed.
  bool seen(int buttons) {
    const int seenNow = buttons & unseen_;
    unseen_ &= ~seenNow;
    const int letGo = releasedEarly_ & seenNow;
    releasedEarly_ &= ~letGo;
    down_ &= ~letGo;
    return letGo != 0;
  }
  int buttons() const { return down_; }

 private:
  int down_ = 0;           // what the program reads
  int unseen_ = 0;         // pressed, but not read down yet
  int releasedEarly_ = 0;  // let go before the program read them down
};

}  // namespace kovra::platform
