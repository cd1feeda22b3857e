// Loads the screen layout of one form's fields from the built-in layout blocks.
#pragma once

#include <string>

namespace kovra {

struct Program;

// Fills FieldLayout of program.CurrentKind from "GENERAL", the named block and "GENERAL2".
void LoadFieldLayout(Program& program, const std::string& blockName);

}  // namespace kovra
