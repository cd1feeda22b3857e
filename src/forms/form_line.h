// Text routines of the form screens: caption lines padded with placeholder dots in the cycling
// form shades, centred titles, and rubbing out the cell left of the cursor.
#pragma once

#include <string>
#include <string_view>

#include "forms/form_captions.h"
#include "program/form_line_state.h"

namespace kovra::platform {
class Screen;
}

namespace kovra {

// "~~RR,CC,NN" starts a run at row RR, column CC in colour NN; any other text is printed as the
// run's next line, padded with dots (38 wide on the left half, 37 on the right). A leading ESC
// prints the line in the highlight colour 9.
void FormLine(platform::Screen& screen, FormLineState& state, std::string_view text);

// Prints the text centred on the cursor's row in the current colour and ends the line.
void CenterText(platform::Screen& screen, std::string_view text);

// Turns the cell left of the cursor back into a placeholder dot and leaves the cursor on it.
void DotLeft(platform::Screen& screen);

// Prints at the cursor only as much of the text as fits on the row; a text loaded from a file may
// be longer than its field and must neither wrap nor scroll the form.
void PrintWithinRow(platform::Screen& screen, std::string_view text);

}  // namespace kovra
