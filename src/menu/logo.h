// The group name KoVRA as the title panel's logo.
#pragma once

namespace kovra {

namespace platform {
class Screen;
}

// Draws the letters K, o, V, R and A from arcs and straight lines in attribute 15, within
// x 180..301 and y 3..43. Expects the plain panel face beneath (its fills stop at attribute 15).
void DrawLogo(platform::Screen& screen);

}  // namespace kovra
