// The caller's line as a drop file hands it over, checked before anything is drawn on it: a
// handle that is not open (or, for telnet, not a socket) makes the drop file a bad one.
#pragma once

#include <cstdint>
#include <string>

#include "hosts/door/drop_file.h"

namespace kovra::platform {

struct DoorLine {
  int inFd = 0, outFd = 1;  // standard input and output unless the drop file names a handle
  bool telnet = false;      // the line is a telnet connection
  int screenRows = 0;       // the caller's page length, when the drop file gives it
  int64_t timeLimitMicros = 0;
};

// Throws DropFileError, naming `dropFilePath`, for a line handle that cannot be the caller's.
DoorLine checkDoorLine(const DropFile& drop, const std::string& dropFilePath);

}  // namespace kovra::platform
