// Leaving the program: back to text mode with the ownership notice.
#pragma once

namespace kovra {

namespace platform {
class Machine;
}

void RunExitSequence(platform::Machine& pc);

}  // namespace kovra
