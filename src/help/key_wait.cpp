#include "help/key_wait.h"

#include "machine/machine.h"

namespace kovra {

void WaitForAnyKey(platform::Machine& pc) {
  // Extended keys arrive as one two-byte string, so they end the wait like any other key.
  while (pc.inkey().empty()) {
  }
}

}  // namespace kovra
