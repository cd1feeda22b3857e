// The two paged help texts: navigation and entering data.
#pragma once

namespace kovra {

struct Program;

void NavigationHelp(Program& program);
void EnteringDataHelp(Program& program);

}  // namespace kovra
