// The caller's line as a drop file hands it over, checked before anything is drawn on it: a
// handle that is not open, or not the kind of line its communication type says (telnet: a
// connection's socket; serial: a terminal, or a socket), makes the drop file a bad one.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "hosts/door/drop_file.h"

namespace kovra::platform {

struct DoorLine {
  int inFd = 0, outFd = 1;  // standard input and output unless the drop file names a handle
  bool telnet = false;      // the line is a telnet connection
  int screenRows = 0;       // the caller's page length, when the drop file gives it
  int64_t timeLimitMicros = 0;
  int64_t baud = 0;  // the caller's line speed (0: unknown)
};

// Throws DropFileError, naming `dropFilePath`, for a line handle that cannot be the caller's.
DoorLine checkDoorLine(const DropFile& drop, const std::string& dropFilePath);

struct NoTelnetLine : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The connection of a telnet caller handed over as standard input and output (systemd's socket
// activation with Accept=yes, inetd). It moves to a descriptor of its own and standard input and
// output (and standard error, when inetd made it the connection too) to /dev/null, so that
// nothing but the door's telnet reaches the caller. Throws NoTelnetLine when they are no socket.
DoorLine takeTelnetLine(int64_t timeLimitMicros);

}  // namespace kovra::platform
