// The graphical menu screen: backdrop, title panel, sixteen buttons, the Exit sign and lights.
#pragma once

#include "menu/backdrop.h"

namespace kovra {

struct Program;

// Shows the menu screen and fills program.MenuChoice with the user's choice: (menu, item) of
// the chosen button, (0, 0) for the Exit sign or ESC, and element 3 = -1 for a help request.
void MenuScreen(Program& program);

// The pieces of the screen, in the order a full redraw runs them.
void DrawMenuScreen(Program& program, double figureSeconds = kBackdropFigureSeconds);
void DrawMenuLights(Program& program);
void DrawMenuLabels(Program& program);

}  // namespace kovra
