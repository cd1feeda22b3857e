#include "hosts/door/door_line.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

namespace kovra::platform {

DoorLine checkDoorLine(const DropFile& drop, const std::string& dropFilePath) {
  DoorLine line;
  line.screenRows = drop.screenRows;
  line.timeLimitMicros = std::max<int64_t>(1, drop.secondsLeft) * 1'000'000;
  if (drop.handle < 0) return line;
  const std::string handle = "the line handle " + std::to_string(drop.handle);
  if (fcntl(drop.handle, F_GETFD) < 0)
    throw DropFileError(dropFilePath + ": " + handle + " is not open");
  struct stat info {};
  if (drop.line == DoorLineKind::Telnet &&
      (fstat(drop.handle, &info) != 0 || !S_ISSOCK(info.st_mode))) {
    throw DropFileError(dropFilePath + ": " + handle + " is not a socket");
  }
  line.inFd = line.outFd = drop.handle;
  line.telnet = drop.line == DoorLineKind::Telnet;
  return line;
}

}  // namespace kovra::platform
