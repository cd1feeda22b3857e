// The text-mode disclaimer shown before anything else.
#pragma once

namespace kovra {

namespace platform {
class Machine;
}

// Prints the disclaimer and waits for a key; false when the key was ESC (the program ends at once,
// with the screen cleared).
bool ShowDisclaimer(platform::Machine& pc);

}  // namespace kovra
