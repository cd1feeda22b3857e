#include "hosts/door/door_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace kovra::platform {

namespace {

bool sameSocket(int fd, const struct stat& line) {
  struct stat info {};
  return fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode) && info.st_dev == line.st_dev &&
         info.st_ino == line.st_ino;
}

}  // namespace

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

DoorLine takeTelnetLine(int64_t timeLimitMicros) {
  struct stat stdinInfo {};
  if (fstat(STDIN_FILENO, &stdinInfo) != 0 || !S_ISSOCK(stdinInfo.st_mode))
    throw NoTelnetLine("standard input is not a socket");
  if (!sameSocket(STDOUT_FILENO, stdinInfo))
    throw NoTelnetLine("standard output is not the connection standard input is");
  const int connection = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
  const int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (connection < 0 || nothing < 0) throw NoTelnetLine("no descriptor left for the connection");
  const bool errorsToo = sameSocket(STDERR_FILENO, stdinInfo);
  dup2(nothing, STDIN_FILENO);
  dup2(nothing, STDOUT_FILENO);
  if (errorsToo) dup2(nothing, STDERR_FILENO);
  close(nothing);
  DoorLine line;
  line.inFd = line.outFd = connection;
  line.telnet = true;
  line.timeLimitMicros = timeLimitMicros;
  return line;
}

}  // namespace kovra::platform
