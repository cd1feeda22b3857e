// Moves between the fields of the form on the screen and stores what is typed into them.
#pragma once

namespace kovra {

struct Program;

void NavigateFields(Program& program);

}  // namespace kovra
