// The help text of one menu button.
#pragma once

#include "program/menu_state.h"

namespace kovra::platform {
class Machine;
}

namespace kovra {

void ItemHelp(platform::Machine& pc, const MenuTables& tables, int menu, int item);

}  // namespace kovra
