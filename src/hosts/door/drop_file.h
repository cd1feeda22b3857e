// The drop file a bulletin board writes before it runs a door: who is calling, on which line,
// and how long they may stay. Two formats are read: DOOR32.SYS (11 lines, the line's handle
// among them) and DOOR.SYS (the 52-line format, or its older 31-line form).
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kovra::platform {

// The drop file is missing, unreadable or not in either format; the message says why.
struct DropFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class DoorLineKind {
  Local,   // the sysop at the board's own console: standard input and output
  Serial,  // a serial line, handed over as an open descriptor (DOOR32.SYS) or on stdin/stdout
  Telnet,  // a telnet connection, handed over as an open socket descriptor
};

enum class DoorEmulation { Ascii, Ansi, Avatar, Rip, MaxGraphics };

struct DropFile {
  std::string format;  // "DOOR32.SYS" or "DOOR.SYS"
  DoorLineKind line = DoorLineKind::Local;
  int handle = -1;  // the descriptor of the caller's line; -1: standard input and output
  // In code page 437 (a line the board wrote in UTF-8 is taken over into it), with control
  // characters left out and the blanks around them trimmed.
  std::string realName, alias;
  int64_t secondsLeft = 0;
  DoorEmulation emulation = DoorEmulation::Ansi;
  int node = 1;
  int screenRows = 0;  // the caller's page length, when the file gives it (DOOR.SYS)
  // The caller's line speed in bits a second (0: unknown, or a local session).
  int64_t baud = 0;
};

// Larger files are not drop files.
constexpr size_t kMaxDropFileBytes = 16 * 1024;
// A time left beyond this, however many digits it has, is taken as this much (a board's
// "unlimited").
constexpr int64_t kMaxSecondsLeft = 7 * 24 * 3600;

// Reads either format; which one it is comes from its first line ("COMn:" starts DOOR.SYS).
DropFile parseDropFile(std::string_view text);
// Reads the file with a bound on its size; only a regular file is read.
DropFile readDropFile(const std::filesystem::path& path);

}  // namespace kovra::platform
