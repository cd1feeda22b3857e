// The menu screen's backdrop, in one of seven styles that change with every full redraw.
#pragma once

#include "program/menu_state.h"

namespace kovra::platform {
class Machine;
}

namespace kovra {

// How long the random-figure styles keep drawing before the menu is usable.
inline constexpr double kBackdropFigureSeconds = 3.0;

// Advances the style counter (1, 2, 3, 4, -2, -1, 0, 1, ...) and fills the screen with it:
// styles below 3 draw random figures for `figureSeconds`, 3 draws rings round the centre and
// 4 horizontal bands.
void DrawBackdrop(platform::Machine& pc, MenuScreenVars& vars,
                  double figureSeconds = kBackdropFigureSeconds);

}  // namespace kovra
