// A small text-box drawer driven by one-line markup, for the about box on the text screen.
//
//   "\xE1\xE1WW,TT"       box WW columns wide centred on column 40, first line on row TT
//   "\xE1LL,RR,TT"        box from column LL, inner width RR - LL, first line on row TT
//   "_1text" "_3text"     a line with a top border before it or a bottom border after it
//   "_2"                  side borders on/off;  "_L" "_C" "_R"  left, centred, right-aligned
//   anything else         one box line; a single space gives an empty line
//
// Strings that begin with the marker (character 225) or are empty print nothing.
#pragma once

#include <string_view>

#include "program/box_state.h"

namespace kovra::platform {
class Screen;
}

namespace kovra {

// Draws one markup string in black on light grey and puts the cursor back where it was.
void BoxLine(platform::Screen& screen, BoxState& state, std::string_view markup);

}  // namespace kovra
