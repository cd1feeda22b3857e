// Typing into one field: echo, backspace and erase rules, key sounds, the mouse, and the waiting
// animation (spinning cursor, running keyboard lights, pulsing colours).
#pragma once

#include <string>

namespace kovra {

struct Program;

// How an entry ended, as the last characters of EnterFieldText's result.
constexpr char kEntryEsc = 27;    // followed by 'U' (up) or 'Q' (leave the form)
constexpr char kEntryClick = 26;  // the entry was ended by a left click

// The waiting animation, carried on from one entry to the next.
struct AnimationState {
  bool started = false;
  int spinnerPhase = 0, spinnerStep = 0;  // 1..4: the four spinner characters
  int lightPosition = 0, lightStep = 0;   // 1 Num, 2 Caps, 3 Scroll Lock
  int cursorLevel = 0, cursorStep = 0;    // v, 1..8: the spinner's shade
  int textLevel = 0, textStep = 0;        // g, 2..8: the field text colours
  int row = 0, column = 0;                // the cursor cell of the current frame
};

// Reads one field's text at the cursor, at most `width` characters. The result is the typed text,
// followed by ESC "U" (Up, or Backspace on an empty entry), ESC "Q" (ESC) or character 26 (left
// click). With firstEntry 1 the first typed character blanks the rest of the field.
std::string EnterFieldText(Program& program, const std::string& initialText, int firstEntry,
                           int width);

// One frame of the waiting animation at the cursor; with paletteFlag 1 attributes 9 and 10 pulse.
void AnimateCursor(Program& program, int paletteFlag);

}  // namespace kovra
