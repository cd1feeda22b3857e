/*
 * Paints from back to front, so each fill leaves only a one-pixel edge of the last.
 */
#include "menu/raised_panel.h"

#include "machine/screen.h"

namespace kovra {

void DrawRaisedPanel(platform::Screen& screen, int x0, int y0, int x1, int y1) {
  for (int k = 8; k >= 1; --k)
    screen.fillBox(x0 + k - 1, y0 + k - 1, x1 + k - 1, y1 + k - 1, 9 - k);
}

}  // namespace kovra
