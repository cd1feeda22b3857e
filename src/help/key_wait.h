// The information screens end on any key: poll until one arrives and discard it.
#pragma once

namespace kovra::platform {
class Machine;
}

namespace kovra {

void WaitForAnyKey(platform::Machine& pc);

}  // namespace kovra
