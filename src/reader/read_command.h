// `kovra read`: the group's side of the applications. Prints, checks and exports .APP files.
#pragma once

#include <string>
#include <vector>

namespace kovra {

// The arguments after "read". Exit status 0 when every file is a sound application, 1 when any
// is not (or could not be read, or the CSV files could not be written), 2 for a usage error.
int RunReadCommand(const std::vector<std::string>& args);

}  // namespace kovra
