#include "hosts/door/drop_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "machine/text_codec.h"

namespace kovra::platform {

namespace {

// DOOR32.SYS: the lines up to the emulation must be there; the node may be left out.
constexpr size_t kDoor32Lines = 10;
// DOOR.SYS: up to the graphics mode; the alias is only in the 52-line format.
constexpr size_t kDoorSysLines = 20;

// Accepts LF and CRLF endings, even mixed. A last line without an ending still counts, and an
// ending after the last line adds no empty one: "a\r\nb" and "a\r\nb\r\n" both give two lines.
// Empty lines in between are kept, since fields are found by position.
std::vector<std::string_view> splitLines(std::string_view text) {
  while (!text.empty() && text.back() == '\x1a') text.remove_suffix(1);  // DOS end-of-file mark
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The whole trimmed text must be one number that fits: "-5" is taken, while "12x", an empty line
// or an overflow gives nothing. Callers check the range themselves.
std::optional<int64_t> number(std::string_view text) {
  text = trimmed(text);
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// A whole number of any length, at least 0; one too large to hold is the largest there is.
std::optional<int64_t> count(std::string_view text) {
  text = trimmed(text);
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const int digit = c - '0';
    constexpr int64_t kLargest = std::numeric_limits<int64_t>::max();
    // Tests before multiplying, so the sum cannot overflow. Once the largest value is reached,
    // further digits leave it there, yet they are still checked for being digits.
    value = value > (kLargest - digit) / 10 ? kLargest : value * 10 + digit;
  }
  return value;
}

// UTF-8 beyond ASCII, with no malformed sequence: boards of today write names so.
bool isUtf8BeyondAscii(std::string_view text) {
  const bool beyondAscii = std::any_of(text.begin(), text.end(), [](char c) { return c & 0x80; });
  if (!beyondAscii) return false;
  std::string again;
  // Text counts as UTF-8 only if decoding it and encoding it again gives back the same bytes.
  // Otherwise nameOf() takes the bytes as code page 437 already.
  for (const char32_t ch : decodeUtf8(text)) again += encodeUtf8(ch);
  return again == text;
}

// A name as a field can hold it: printable code page 437, no control characters. A line in
// UTF-8 is taken to code page 437 first (characters it lacks are left out).
std::string nameOf(std::string_view text) {
  const std::string cp437 = isUtf8BeyondAscii(text) ? utf8ToCp437(text) : std::string(text);
  std::string name;
  for (const char c : cp437) {
    const auto byte = static_cast<unsigned char>(c);
    // Besides control characters this drops 127 and 255, the latter being code page 437's no-break
    // space, which trimmed() would not remove.
    if (byte >= 32 && byte != 127 && byte != 255) name += c;
  }
  // Trimmed last, because dropping a control character can leave a space at either end.
  return std::string(trimmed(name));
}

// A line speed as boards write it: a number of bits a second, perhaps followed by more ("38400
// BPS"); anything else is no speed at all, not a fault of the file.
int64_t baudOf(std::string_view text) {
  text = trimmed(text);
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Unlike number(), this allows text after the digits: "38400 BPS" gives 38400. Negative or
  // overflowing values give 0, which stands for an unknown speed.
  if (error != std::errc() || end == text.data() || value < 0) return 0;
  return std::min<int64_t>(value, 1'000'000'000);
}

[[noreturn]] void fail(const std::string& format, size_t line, const std::string& what) {
  throw DropFileError(format + " line " + std::to_string(line) + ": " + what);
}

int64_t secondsFrom(int64_t value, int64_t unit) {
  // The value is limited before it is multiplied, so even the largest number count() returns
  // cannot overflow. 45 minutes with unit 60 become 2,700 seconds, if the limit allows that many.
  return std::min(value, kMaxSecondsLeft / unit) * unit;
}

DropFile parseDoor32(const std::vector<std::string_view>& lines) {
  const std::string format = "DOOR32.SYS";
  if (lines.size() < kDoor32Lines) {
    throw DropFileError(format + ": " + std::to_string(lines.size()) + " lines, at least " +
                        std::to_string(kDoor32Lines) + " expected");
  }
  DropFile drop;
  drop.format = format;
  const auto comm = number(lines[0]);
  if (!comm || *comm < 0 || *comm > 2) fail(format, 1, "the communication type must be 0, 1 or 2");
  drop.line = *comm == 0   ? DoorLineKind::Local
              : *comm == 1 ? DoorLineKind::Serial
                           : DoorLineKind::Telnet;
  const auto handle = number(lines[1]);
  // For a local line the second line is not checked and no handle is stored, so it may hold
  // anything.
  if (drop.line != DoorLineKind::Local) {
    if (!handle || *handle < 0 || *handle > 65535) fail(format, 2, "no valid line handle");
    drop.handle = int(*handle);
  }
  drop.baud = baudOf(lines[2]);
  drop.realName = nameOf(lines[5]);
  drop.alias = nameOf(lines[6]);
  const auto minutes = count(lines[8]);
  if (!minutes) fail(format, 9, "the time left must be a number of minutes");
  drop.secondsLeft = secondsFrom(*minutes, 60);
  const auto emulation = number(lines[9]);
  if (!emulation || *emulation < 0 || *emulation > 4) fail(format, 10, "unknown emulation");
  // The cast relies on the range check above and on DoorEmulation's values following the file's
  // numbers 0 to 4.
  drop.emulation = DoorEmulation(*emulation);
  if (lines.size() > 10) {
    const auto node = number(lines[10]);
    if (!node || *node < 0 || *node > 65535) fail(format, 11, "the node must be a number");
    drop.node = int(*node);
  }
  return drop;
}

// Matches "COM", a number and a colon in either case. The shortest match has five characters;
// "COM12:" has six, so two are taken from place 3, giving 12.
std::optional<int> comPort(std::string_view text) {
  text = trimmed(text);
  if (text.size() < 5 || (text[0] != 'C' && text[0] != 'c') || (text[1] != 'O' && text[1] != 'o') ||
      (text[2] != 'M' && text[2] != 'm') || text.back() != ':') {
    return std::nullopt;
  }
  const auto port = number(text.substr(3, text.size() - 4));
  if (!port || *port < 0 || *port > 255) return std::nullopt;
  return int(*port);
}

DropFile parseDoorSys(const std::vector<std::string_view>& lines) {
  const std::string format = "DOOR.SYS";
  if (lines.size() < kDoorSysLines) {
    throw DropFileError(format + ": " + std::to_string(lines.size()) + " lines, at least " +
                        std::to_string(kDoorSysLines) + " expected");
  }
  DropFile drop;
  drop.format = format;
  drop.line = *comPort(lines[0]) == 0 ? DoorLineKind::Local : DoorLineKind::Serial;
  drop.baud = baudOf(lines[1]);
  const auto node = number(lines[3]);
  if (!node || *node < 0 || *node > 65535) fail(format, 4, "the node must be a number");
  drop.node = int(*node);
  drop.realName = nameOf(lines[9]);
  if (const auto seconds = count(lines[17])) {
    drop.secondsLeft = secondsFrom(*seconds, 1);
  } else if (const auto minutes = count(lines[18])) {
    drop.secondsLeft = secondsFrom(*minutes, 60);
  } else {
    fail(format, 18, "no time left in seconds (line 18) or minutes (line 19)");
  }
  const std::string_view graphics = trimmed(lines[19]);
  if (graphics == "GR" || graphics == "gr") {
    drop.emulation = DoorEmulation::Ansi;
  } else if (graphics == "NG" || graphics == "ng" || graphics == "7E" || graphics == "7e") {
    drop.emulation = DoorEmulation::Ascii;
  } else {
    fail(format, 20, "the graphics mode must be GR, NG or 7E");
  }
  if (lines.size() > 20) {
    // A page length that is missing, malformed or outside 1 to 999 is ignored instead of refusing
    // the file.
    if (const auto rows = number(lines[20]); rows && *rows > 0 && *rows < 1000) {
      drop.screenRows = int(*rows);
    }
  }
  if (lines.size() > 35) drop.alias = nameOf(lines[35]);
  return drop;
}

}  // namespace

DropFile parseDropFile(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) {
    throw DropFileError("not a drop file (it holds binary data)");
  }
  const std::vector<std::string_view> lines = splitLines(text);
  if (lines.empty()) throw DropFileError("the drop file is empty");
  // The two tests cannot both succeed, since a port starts with a letter and a communication type
  // must be a number throughout. The range of that number is left to parseDoor32().
  if (comPort(lines[0])) return parseDoorSys(lines);
  if (number(lines[0])) return parseDoor32(lines);
  throw DropFileError(
      "line 1 is neither a DOOR32.SYS communication type nor a DOOR.SYS port (\"COM1:\")");
}

DropFile readDropFile(const std::filesystem::path& path) {
  // Never blocks on a pipe or a device put where the file should be.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) throw DropFileError(path.string() + ": " + std::strerror(errno));
  struct stat info {};
  // The check is made on the open descriptor, not the path, so the file checked is the one that is
  // read.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    throw DropFileError(path.string() + ": not a regular file");
  }
  std::string text;
  char buffer[4096];
  ssize_t n;
  // The size test stops the loop soon after the limit is passed, so a huge file is not loaded
  // whole; text then exceeds the limit by at most one buffer and is refused below.
  while ((n = read(fd, buffer, sizeof buffer)) > 0 && text.size() <= kMaxDropFileBytes) {
    text.append(buffer, size_t(n));
  }
  // Saved before close(), which may change errno.
  const int readError = n < 0 ? errno : 0;
  close(fd);
  if (readError != 0) throw DropFileError(path.string() + ": " + std::strerror(readError));
  if (text.size() > kMaxDropFileBytes) {
    throw DropFileError(path.string() + ": too large for a drop file");
  }
  try {
    return parseDropFile(text);
  } catch (const DropFileError& bad) {
    throw DropFileError(path.string() + ": " + bad.what());
  }
}

}  // namespace kovra::platform
