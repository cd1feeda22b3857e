// The screen as text, for scripted runs, tests and the console left behind at the end: the
// characters of every cell, the foreground attribute of every cell, and the final text screen.
#pragma once

#include <string>

#include "machine/screen.h"

namespace kovra::platform {

// Each text row as 80 cells of UTF-8 and a line end; a graphics cell whose pixels match no glyph
// shows as '¤'.
std::string textDump(const Screen& screen);
// The same grid: each cell the hex digit of its foreground attribute, '.' for a blank cell and
// '?' for one that matches no glyph.
std::string attrsDump(const Screen& screen);
// What DOS leaves on the console: the non-blank rows with their trailing blanks dropped, each
// ended by a line end; "" for a blank screen.
std::string consoleText(const Screen& screen);

}  // namespace kovra::platform
