// Lists the saved .APP files and loads the chosen one into the forms.
#pragma once

#include <string>

namespace kovra {

struct Program;

void LoadApplications(Program& program);

// Reads the sections of the named file into the forms and makes it the file the next save
// replaces. False, with nothing changed, when the file cannot be read as an application: missing,
// not a regular file (a link, a FIFO), larger than an application can be, unreadable, or without
// a single section.
bool LoadApplicationFile(Program& program, const std::string& name);

}  // namespace kovra
