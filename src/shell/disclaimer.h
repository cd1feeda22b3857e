// The text-mode disclaimer shown before anything else.
#pragma once

namespace kovra {

struct Program;

// Prints the disclaimer and waits for a key; false when the key was ESC (the program ends at once,
// with the screen cleared).
bool ShowDisclaimer(Program& program);

}  // namespace kovra
