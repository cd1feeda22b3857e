// What a host (window, headless, terminal) does for the machine: deliver input, present the
// screen, keep emulated time in step with its own, and play or log sound. Nothing of DOS or VGA
// lives here; the machine calls these at its poll points.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "machine/clock.h"
#include "machine/speaker.h"

namespace kovra::platform {

class Machine;
struct MouseState;

enum class SyncReason { KeyboardPoll, MouseRead, ClockRead, SoundWait, Idle };

// Thrown from a poll point when the user closed the window (or a script ran out): the shell
// unwinds to its exit sequence.
struct HostClosed {};

// Thrown from a poll point when the run is cut off without the user choosing it: the line hung up,
// the process was told to terminate, the peer stopped reading, a board's time ran out. The shell
// saves unsaved input as Save does, then ends through its exit sequence; a host throws it once
// and lets the rest of the run go on quietly. `status` is the exit status the run ends with,
// `reason` what happened, for the closing line on standard error.
struct HostHangUp {
  int status = 1;
  std::string reason;
};

// The hang-up that SIGHUP, SIGTERM or SIGINT stands for.
HostHangUp hangUpBySignal(int signal);

// Thrown when a host must stop the run at once (a stuck headless run): status and message.
struct HostAbort : std::runtime_error {
  HostAbort(int status, const std::string& message) : std::runtime_error(message), status(status) {}
  int status;
};

class Host {
 public:
  virtual ~Host() = default;

  // Called after the machine advanced its emulated time at a poll point. Delivers pending input
  // into the machine (keyboard, mouse), presents the screen when a frame is due, and may sleep
  // or move the machine's clock so emulated time keeps pace with the host's own.
  virtual void sync(Machine& machine, SyncReason reason) = 0;
  // The program read this mouse state (a scripted click releases once its press was seen).
  virtual void mouseRead(Machine& /*machine*/, const MouseState& /*returned*/) {}
  // A tone or pause was scheduled on the speaker.
  virtual void tone(const ToneEvent& event) = 0;
  // Shows the screen as it stands now, whether or not a frame is due (before the program ends).
  virtual void present(Machine& machine) = 0;
  // What the last file action did ("saved 12230915.APP in ~/kovra"), for the user outside the
  // emulated screen: a host shows it in its title and logs it on standard error.
  virtual void notice(const std::string& /*text*/) {}
  // Where the emulated clock starts when the command line does not say: a recorded session
  // replays from the moment it began.
  virtual std::optional<CivilTime> startTime() const { return std::nullopt; }
};

}  // namespace kovra::platform
