// The idle-time heart monitor display.
#pragma once

namespace kovra {

namespace platform {
class Machine;
}

void HeartMonitor(platform::Machine& pc);

}  // namespace kovra
