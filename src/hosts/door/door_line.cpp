/*
 * Settles which descriptors carry the caller and checks them before use. checkDoorLine() takes the
 * handle a drop file names and leaves it where it is, while takeTelnetLine() moves a connection
 * off the standard descriptors. Both rely on fstat and the socket type to tell a stream connection
 * from anything else, and both report a refusal by throwing.
 */
#include "hosts/door/door_line.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace kovra::platform {

namespace {

bool sameSocket(int fd, const struct stat& line) {
  struct stat info {};
  // Device and inode together identify the socket, so duplicated descriptors with different
  // numbers still match.
  return fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode) && info.st_dev == line.st_dev &&
         info.st_ino == line.st_ino;
}

// What an open descriptor is, for the reason a line is refused.
std::string kindOf(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return "something that cannot be told";
  if (S_ISFIFO(info.st_mode)) return "a pipe";
  if (S_ISREG(info.st_mode)) return "a file";
  if (S_ISDIR(info.st_mode)) return "a folder";
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "a device that is no terminal";
  // Callers ask only after isStreamSocket() has failed, so a socket that gets here is not a
  // stream.
  if (S_ISSOCK(info.st_mode)) return "a datagram socket";
  return "something that is no line";
}

// A connection's socket: a stream, not datagrams (which carry no telnet session).
bool isStreamSocket(int fd) {
  struct stat info {};
  int type = 0;
  socklen_t length = sizeof type;
  return fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode) &&
         getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) == 0 && type == SOCK_STREAM;
}

}  // namespace

DoorLine checkDoorLine(const DropFile& drop, const std::string& dropFilePath) {
  DoorLine line;
  line.screenRows = drop.screenRows;
  line.baud = drop.baud;
  // At least one second is granted: 0 seconds left becomes 1,000,000 microseconds, not a limit of
  // 0.
  line.timeLimitMicros = std::max<int64_t>(1, drop.secondsLeft) * 1'000'000;
  // Without a handle the line keeps DoorLine's defaults, standard input and output, and is not
  // marked as telnet.
  if (drop.handle < 0) return line;
  const std::string handle = "the line handle " + std::to_string(drop.handle);
  // F_GETFD changes nothing; it fails when the number is not an open descriptor.
  if (fcntl(drop.handle, F_GETFD) < 0)
    throw DropFileError(dropFilePath + ": " + handle + " is not open");
  // A telnet line is a connection's socket; a serial one a terminal (or a socket a board's
  // serial emulation hands over).
  const bool telnet = drop.line == DoorLineKind::Telnet;
  if (telnet && !isStreamSocket(drop.handle)) {
    throw DropFileError(dropFilePath + ": " + handle + " is not a socket of a connection (it is " +
                        kindOf(drop.handle) + ")");
  }
  if (!telnet && !isatty(drop.handle) && !isStreamSocket(drop.handle)) {
    throw DropFileError(dropFilePath + ": " + handle + " is not a serial line's terminal (it is " +
                        kindOf(drop.handle) + ")");
  }
  line.inFd = line.outFd = drop.handle;
  line.telnet = telnet;
  return line;
}

DoorLine takeTelnetLine(int64_t timeLimitMicros) {
  struct stat stdinInfo {};
  if (fstat(STDIN_FILENO, &stdinInfo) != 0 || !S_ISSOCK(stdinInfo.st_mode))
    throw NoTelnetLine("standard input is not a socket");
  if (!isStreamSocket(STDIN_FILENO))
    throw NoTelnetLine("standard input is a datagram socket, not a connection");
  if (!sameSocket(STDOUT_FILENO, stdinInfo))
    throw NoTelnetLine("standard output is not the connection standard input is");
  // The connection must be duplicated before descriptor 0 is replaced below. The minimum of 3
  // keeps the copy clear of the standard descriptors, and close-on-exec keeps it from programs
  // started later.
  const int connection = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
  const int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (connection < 0 || nothing < 0) throw NoTelnetLine("no descriptor left for the connection");
  const bool errorsToo = sameSocket(STDERR_FILENO, stdinInfo);
  // dup2 does not carry over close-on-exec, so started programs do inherit /dev/null as their
  // standard input and output. The connection itself stays open through the copy made above.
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
