// Pointer input as a hand gives it. A real mouse always travels to where it is pressed, and the
// program tells a click on the item under the pointer from a move onto another item by whether
// the pointer moved before the press. A tap, a terminal's press report without motion before it,
// or a move and a press that arrive together would otherwise only move the highlight: so when a
// press arrives where the pointer is not, the pointer first moves there, the program reads it
// there and comes back to its input loop (a keyboard poll), and only then is the button pressed.
// Every state, a quick click's press included, also lasts until the program has read it and a
// moment has passed, so that nothing reported is missed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "machine/mouse.h"

namespace kovra::platform {

class PointerHand {
 public:
  // Each state the driver takes lasts at least this long (emulated time) and until it was read.
  static constexpr int64_t kHoldMicros = 30'000;
  // A move before a press waits for a keyboard poll at most this long after it was read (some
  // loops read only the mouse).
  static constexpr int64_t kMoveWaitMicros = 300'000;
  // Reported states beyond this many waiting are merged into the last.
  static constexpr size_t kMaxWaiting = 256;

  // The device's state now: position in the mode's pixels (clamped by the host), buttons down.
  void report(const MouseState& state);
  // The program read the mouse (emulated time now).
  void noteRead(int64_t nowMicros);
  // The program polled the keyboard.
  void noteKeyboardPoll();
  // The state the driver should take now, when one is due (emulated time now).
  std::optional<MouseState> due(int64_t nowMicros);
  // States reported that the program has not read yet.
  bool waiting() const { return !queue_.empty() || !read_; }

 private:
  struct Step {
    MouseState state;
    bool moved = false;            // it put the pointer somewhere else
    bool presses = false;          // it pressed a button
    bool moveBeforePress = false;  // a press waits for the program to have seen this move
  };
  const MouseState& last() const { return queue_.empty() ? shown_.state : queue_.back().state; }
  void add(const MouseState& state);
  bool shownTaken(int64_t nowMicros) const;

  std::deque<Step> queue_;  // reported, not yet given to the driver
  Step shown_;              // what the driver has now
  int64_t shownSince_ = 0;  // emulated time it took it
  bool read_ = true;        // the program has read it
  int64_t readAt_ = 0;      // emulated time of the first read
  bool polledSinceRead_ = false;
};

}  // namespace kovra::platform
