/*
 * Turns host input into script lines as it arrives. The key, mouse and close handlers first call
 * at(), which writes a time line when the emulated clock has moved on, then write their own line.
 * Plain characters are instead gathered in typed_, so that a run at one moment becomes a single
 * `type` line. Whatever ends such a run must call flushTyped() before writing, or the script would
 * replay input out of order.
 */
#include "hosts/headless/session_recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "hosts/headless/script.h"
#include "machine/machine.h"
#include "machine/text_codec.h"
#include "machine/version.h"
#include "machine/visible_text.h"

namespace kovra::platform {

namespace {

std::string clockText(const CivilTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

// Seconds with the microseconds the clock counts, without trailing zeros.
std::string secondsText(int64_t micros) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%06lld", static_cast<long long>(micros / 1'000'000),
                static_cast<long long>(micros % 1'000'000));
  // 1500000 microseconds gives "1.500000" and then "1.5"; 10000000 gives "10.000000", whose zeros
  // go as far as the point, so the result is "10" and not "1".
  std::string seconds = text;
  while (seconds.back() == '0') seconds.pop_back();
  if (seconds.back() == '.') seconds.pop_back();
  return seconds;
}

const char* buttonsName(int buttons) {
  static constexpr const char* kNames[] = {"none", "left", "right", "both"};
  // The mask keeps the index inside the four names whatever higher bits are set.
  return kNames[buttons & 3];
}

}  // namespace

SessionRecorder::SessionRecorder(const std::filesystem::path& file, const CivilTime& start,
                                 bool mouseDriver) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    throw RecordError("cannot record to " + visibleText(file.string()) + ": " +
                      std::strerror(errno));
  }
  file_.reset(::fdopen(fd, "w"));
  if (!file_) {
    ::close(fd);
    throw RecordError("cannot record to " + visibleText(file.string()));
  }
  line(std::string("# A session of kovra ") + kProgramVersion + ", as it was recorded.");
  line(std::string("# Replay: kovra --headless --script FILE") +
       (mouseDriver ? "" : " --no-mouse"));
  line("clock " + clockText(start));
}

SessionRecorder::~SessionRecorder() {
  // The body runs before file_ is destroyed, so the last gathered characters still reach the open
  // file.
  flushTyped();
}

void SessionRecorder::key(const Machine& machine, const KeyPress& press) {
  at(machine);
  const uint8_t shift = press.heldBits & keyflags::kShiftBits;
  // Space and control codes fail this test and go out as `key` lines. The cast keeps codes above
  // 127 from comparing as negative.
  const bool plainCharacter = press.code.size() == 1 && static_cast<uint8_t>(press.code[0]) > ' ' &&
                              !(press.heldBits & (keyflags::kCtrl | keyflags::kAlt));
  if (plainCharacter) {
    const auto code = static_cast<uint8_t>(press.code[0]);
    const bool wanted = typedWithShift(code);
    // With Shift held, 'A' matches and is gathered; 'a' does not, and becomes a `key` line between
    // `shift down` and `shift up`.
    if (wanted == (shift != 0)) {
      typeCharacter(encodeUtf8(cp437ToUnicode(code)));
      return;
    }
    // A character typed with Shift where `type` would not hold it (Caps Lock, say), or the
    // other way round: the key itself, with Shift held as it was.
    flushTyped();
    const auto name = scriptKeyName(press.code, press.heldBits);
    if (shift) line("shift down");
    line("key " + name.value_or("Space"));
    if (shift) line("shift up");
    return;
  }
  flushTyped();
  if (const auto name = scriptKeyName(press.code, press.heldBits)) {
    line("key " + *name);
  } else {
    char code[32];
    std::snprintf(code, sizeof code, "%02X %02X", static_cast<uint8_t>(press.code[0]),
                  press.code.size() > 1 ? static_cast<uint8_t>(press.code[1]) : 0);
    line(std::string("# a key without a script name: ") + code);
  }
}

void SessionRecorder::mouse(const Machine& machine, const MouseState& state) {
  // The empty optional equals no state, so the first one is written even if it is all zeros.
  // Returning before at() keeps repeats from adding time lines.
  if (mouse_ == state) return;
  mouse_ = state;
  at(machine);
  // at() flushes nothing when the time has not changed, so characters typed at this same moment
  // still need writing first.
  flushTyped();
  line("mouse " + std::to_string(state.x) + " " + std::to_string(state.y) + " " +
       buttonsName(state.buttons));
}

void SessionRecorder::closed(const Machine& machine) {
  at(machine);
  flushTyped();
  line("# the window was closed here");
}

void SessionRecorder::at(const Machine& machine) {
  const int64_t now = machine.clock().elapsedMicros();
  // Input at time 0 gets no `at` line, and events sharing a microsecond share one.
  if (now <= writtenAtMicros_) return;
  // The gathered characters belong to the previous time, so they must precede the new `at` line.
  flushTyped();
  writtenAtMicros_ = now;
  line("at " + secondsText(now));
}

void SessionRecorder::typeCharacter(const std::string& utf8) {
  typed_ += utf8;
}

void SessionRecorder::flushTyped() {
  if (typed_.empty()) return;
  line("type " + typed_);
  typed_.clear();
}

// Each line reaches the file at once: a session that ends in a crash is still recorded.
void SessionRecorder::line(const std::string& text) {
  if (!file_) return;
  std::fputs(text.c_str(), file_.get());
  std::fputc('\n', file_.get());
  std::fflush(file_.get());
}

}  // namespace kovra::platform
