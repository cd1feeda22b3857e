// BIOS codes of the keys that every host translates the same way: the function keys with their
// Shift, Ctrl and Alt forms, and the Alt+letter scan codes.
#pragma once

#include <cstdint>

#include "machine/keyboard.h"

namespace kovra::platform {

// F1-F12 (n = 1..12) as the BIOS reports them with these held bits (F11 and F12 have no
// Shift, Ctrl or Alt forms).
KeyPress functionKeyPress(int n, uint8_t held);
// The scan code of Alt with this letter (either case); 0 for anything but a letter.
uint8_t altLetterCode(char letter);

}  // namespace kovra::platform
