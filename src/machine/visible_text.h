// Text that came from outside (file names, fields, script lines, paths) as it may safely reach a
// terminal, a log, a window title or a table: nothing in it can act on the screen or break a line.
#pragma once

#include <string>
#include <string_view>

namespace kovra::platform {

enum class Shown {
  // For messages: every control code (C0 with NUL, DEL, C1) and malformed byte as \xHH.
  Escaped,
  // For screen-like output: C0 codes and DEL as the pictures code page 437 draws for them
  // (U+2190 for ESC, U+2302 for DEL), NUL as U+2400, as the blank the screen shows would hide
  // it; C1 codes and malformed bytes, which have no picture, as \xHH.
  Pictured,
};

// Printable UTF-8 stays as it is. Applying it twice gives what applying it once does.
std::string visibleText(std::string_view bytes, Shown shown = Shown::Escaped);

}  // namespace kovra::platform
