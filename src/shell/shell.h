// The program from the disclaimer to the exit notice.
#pragma once

namespace kovra {

namespace platform {
class Machine;
}

// Runs the whole program on the machine. A closed window (HostClosed) ends it through the exit
// sequence; HostAbort passes through to the caller.
void RunKovra(platform::Machine& machine);

}  // namespace kovra
