// Typing into one field: echo, backspace and erase rules, key sounds, the mouse, and the waiting
// animation (spinning cursor, running keyboard lights, pulsing colours).
#pragma once

#include <string>

#include "program/animation_state.h"

namespace kovra::platform {
class Machine;
}

namespace kovra {

struct Program;

// How an entry ended, as the last characters of EnterFieldText's result.
constexpr char kEntryEsc = 27;    // followed by 'U' (up) or 'Q' (leave the form)
constexpr char kEntryClick = 26;  // the entry was ended by a left click

// Reads one field's text at the cursor, at most `width` characters. The result is the typed text,
// followed by ESC "U" (Up, or Backspace on an empty entry), ESC "Q" (ESC) or character 26 (left
// click). With firstEntry the first typed character blanks the rest of the field. When
// `typedSoFar` is given it holds the text typed up to any moment, so that a run cut off in the
// middle of an entry (a hang-up) still has it.
std::string EnterFieldText(Program& program, const std::string& initialText, bool firstEntry,
                           int width, std::string* typedSoFar = nullptr);

// One frame of the waiting animation at the cursor; with pulsePalette attributes 9 and 10 pulse.
void AnimateCursor(platform::Machine& pc, AnimationState& state, bool pulsePalette);

}  // namespace kovra
