// The help text of one menu button.
#pragma once

namespace kovra {

struct Program;

void ItemHelp(Program& program, int menu, int item);

}  // namespace kovra
