/*
 * Queues reported mouse states and releases them one at a time. report() splits and merges states
 * into steps, the note functions record what the program has done with the step now shown, and
 * due() moves on once shownTaken() agrees.
 */
#include "hosts/common/pointer_hand.h"

namespace kovra::platform {

void PointerHand::report(const MouseState& state) {
  // A copy, because add() changes what last() refers to.
  const MouseState before = last();
  if ((state.buttons & ~before.buttons) != 0) {
    // The pointer travels there first; the press waits until the program has seen it there.
    if (state.x != before.x || state.y != before.y) add({before.buttons, state.x, state.y});
    // With the pointer already in place, the move to wait for is the last one queued, or the one
    // now shown.
    Step& move = queue_.empty() ? shown_ : queue_.back();
    if (move.moved) move.moveBeforePress = true;
  }
  add(state);
}

void PointerHand::add(const MouseState& state) {
  const MouseState before = last();
  if (state == before) return;
  const bool presses = (state.buttons & ~before.buttons) != 0;
  // Moves in a row with the same buttons held are one move to where they end.
  if (!presses && !queue_.empty()) {
    Step& back = queue_.back();
    // A press, or the move leading to it, is not overwritten, as the click would then land
    // elsewhere. A release differs in its buttons and gets its own step.
    if (back.state.buttons == state.buttons && !back.presses && !back.moveBeforePress) {
      back.state = state;
      back.moved = true;
      return;
    }
  }
  const Step step{state, state.x != before.x || state.y != before.y, presses};
  if (queue_.size() < kMaxWaiting) {
    queue_.push_back(step);
  } else {
    queue_.back() = step;
  }
}
void PointerHand::noteRead(int64_t nowMicros) {
  // Later reads must not push readAt_ forward, or a program that reads constantly would keep
  // postponing the next step.
  if (read_) return;
  read_ = true;
  readAt_ = nowMicros;
  polledSinceRead_ = false;
}

void PointerHand::noteKeyboardPoll() {
  if (read_) polledSinceRead_ = true;
}

bool PointerHand::shownTaken(int64_t nowMicros) const {
  if (!read_ || nowMicros - shownSince_ < kHoldMicros) return false;
  if (!shown_.moveBeforePress) return true;
  // For a move shown at 0 and read at 5,000, a press is due from 35,000 if a keyboard poll
  // followed the read, otherwise from 305,000.
  return (polledSinceRead_ && nowMicros - readAt_ >= kHoldMicros) ||
         nowMicros - readAt_ >= kMoveWaitMicros;
}

std::optional<MouseState> PointerHand::due(int64_t nowMicros) {
  if (queue_.empty() || !shownTaken(nowMicros)) return std::nullopt;
  shown_ = queue_.front();
  queue_.pop_front();
  shownSince_ = nowMicros;
  read_ = false;
  return shown_.state;
}

}  // namespace kovra::platform
