// --record FILE: the session in the window or the terminal written down as a headless script,
// line by line as it happens: the start clock, then every key, typed character and mouse state
// the host hands the machine, each at the emulated time it came (`at`), so that
// `kovra --headless --script FILE` gives the program the same input at the same moments.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "machine/clock.h"
#include "machine/keyboard.h"
#include "machine/mouse.h"

namespace kovra::platform {

class Machine;

// The recording cannot be written (the file exists, the folder is not writable).
struct RecordError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class SessionRecorder {
 public:
  // Creates the file (never over an existing one, never through a link, readable by its owner
  // only: it holds what was typed) and writes the header and the start clock; throws RecordError.
  SessionRecorder(const std::filesystem::path& file, const CivilTime& start, bool mouseDriver);
  ~SessionRecorder();
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  // A key the host put into the BIOS buffer.
  void key(const Machine& machine, const KeyPress& press);
  // The mouse state the host gave the driver (written only when it changed).
  void mouse(const Machine& machine, const MouseState& state);
  // The user closed the window (or the terminal asked to end): the replay ends at this moment.
  void closed(const Machine& machine);

 private:
  void at(const Machine& machine);
  void typeCharacter(const std::string& utf8);
  void line(const std::string& text);
  void flushTyped();

  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_{nullptr, std::fclose};
  int64_t writtenAtMicros_ = 0;  // the time of the last `at` line
  std::string typed_;            // characters of a `type` line still being gathered
  std::optional<MouseState> mouse_;
};

}  // namespace kovra::platform
