// The two paged help texts: navigation and entering data.
#pragma once

namespace kovra::platform {
class Machine;
}

namespace kovra {

void NavigationHelp(platform::Machine& pc);
void EnteringDataHelp(platform::Machine& pc);

}  // namespace kovra
