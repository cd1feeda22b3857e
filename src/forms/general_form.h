// The part every application form shares: palette, shaded frame, title box, the personal
// captions on the left and the board, affiliation and reference captions on the right.
#pragma once

#include <span>

#include "forms/form_captions.h"

namespace kovra {

struct Program;

// Prints each caption directly at its place or through FormLine, in order.
void PrintCaptions(Program& program, std::span<const Caption> captions);

// Sets the 640x480 mode and draws the shared form. Leaves the pointer hidden, colour 7 selected
// and the cursor on row 14, column 1.
void DrawGeneralForm(Program& program);

}  // namespace kovra
