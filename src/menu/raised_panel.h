// A panel standing out of the screen: a white face over a grey shadow to its lower right.
#pragma once

namespace kovra {

namespace platform {
class Screen;
}

// Eight filled rectangles, each one pixel up and left of the one before, darkest (attribute 1)
// at the back and the face (x0, y0)-(x1, y1) last in attribute 8.
void DrawRaisedPanel(platform::Screen& screen, int x0, int y0, int x1, int y1);

}  // namespace kovra
