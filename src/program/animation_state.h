// The editor's waiting animation, carried on from one field entry to the next.
#pragma once

namespace kovra {

struct AnimationState {
  bool started = false;
  int spinnerPhase = 0, spinnerStep = 0;  // 1..4: the four spinner characters
  int lightPosition = 0, lightStep = 0;   // 1 Num, 2 Caps, 3 Scroll Lock
  int cursorLevel = 0, cursorStep = 0;    // v, 1..8: the spinner's shade
  int textLevel = 0, textStep = 0;        // g, 2..8: the field text colours
  int row = 0, column = 0;                // the cursor cell of the current frame
  int savedCursorChar = 0;                // what the cursor cell showed before the spinner
};

}  // namespace kovra
