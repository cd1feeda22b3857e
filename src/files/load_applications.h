// Lists the saved .APP files and loads the chosen one into the forms.
#pragma once

namespace kovra {

struct Program;

void LoadApplications(Program& program);

}  // namespace kovra
