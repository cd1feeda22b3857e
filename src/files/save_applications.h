// Writes the applied-for forms into an MMDDHHMM.APP file.
#pragma once

namespace kovra {

struct Program;

void SaveApplications(Program& program);

}  // namespace kovra
