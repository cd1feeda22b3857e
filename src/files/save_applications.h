// Writes the applied-for forms into an MMDDHHMM.APP file.
#pragma once

namespace kovra {

struct Program;

// False when the file could not be written completely: then nothing on disk, `LastFileName` nor
// the Save light has changed, and an error tone has sounded. True otherwise, also when no form
// was applied for and nothing needed writing.
bool SaveApplications(Program& program);

}  // namespace kovra
