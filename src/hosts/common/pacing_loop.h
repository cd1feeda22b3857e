// The one pacing loop of the hosts that run in real time (the window, the terminal, the page).
// The program's busy loops poll the host; at each poll the loop keeps emulated time in step with
// real time (RealTimePace), sleeps while the program is ahead, and shows a frame when its moment
// has come. A host supplies only what differs: how it waits for input until a deadline, whether a
// frame waits to be shown, and how it shows one.
#pragma once

#include <cstdint>
#include <optional>

#include "hosts/common/real_time_pace.h"

namespace kovra::platform {

class Machine;

// What a real-time host tells and does for the pacing loop.
class PacedHost {
 public:
  // Any monotonic clock, in microseconds.
  virtual int64_t realMicros() const = 0;
  // A frame waits to be shown and can go out now.
  virtual bool frameWanted(Machine& machine) = 0;
  // Shows the frame; true when it changed what is on the screen.
  virtual bool showFrame(Machine& machine) = 0;
  // Sleeps until input comes or `micros` have passed, and hands on what came (telling the loop
  // with PacingLoop::noteInput).
  virtual void waitForInput(Machine& machine, int64_t micros) = 0;
  // Input the program has not taken yet, in the host's queue or the machine's.
  virtual bool inputWaiting(const Machine& machine) const = 0;
  // The wait must end now: the window closes, a signal came, the line was cut off.
  virtual bool mustStop() const { return false; }
  // The real time by which the host must look at its input again (a half-read escape sequence),
  // or its output (a slow line that will have carried the last picture); rests end there too.
  virtual std::optional<int64_t> inputDeadline() const { return std::nullopt; }

 protected:
  ~PacedHost() = default;
};

struct PacingOptions {
  // At most one frame this often, unless it answers input.
  int64_t frameMicros = 1'000'000 / 60;
  // Frames nothing asked for go out on a beat common to every process on the machine, as a
  // display's refresh does: at multiples of the frame time on the monotonic clock, one a beat at
  // most. Many sessions' animations then wake the kernel together instead of each on its own.
  bool framesOnBeat = false;
  // After this long with nothing shown or sounded the host rests (0: never): a sleep past the
  // quiet lead that leaves emulated time behind real time. Input ends the rest and the clock is
  // moved up; only the program's own timed changes come up to a rest late.
  int64_t restAfterMicros = 0;
  int64_t restMicros = 1'000'000;
  // While the program waits quietly for input (Machine::quietUntilMicros) the host rests at once
  // and through to the wait's end, its inputDeadline permitting, a minute at most: a session
  // that waits for a key alone sleeps until the key comes.
  bool restsThroughQuietWaits = false;
};
// A host that waits with nothing shown or sounded for a second rests a second at a time: an
// idle session wakes about once a second.
inline constexpr int64_t kIdleRestMicros = 1'000'000;

class PacingLoop {
 public:
  explicit PacingLoop(PacingOptions options = {}) : options_(options) {}

  void setFrameMicros(int64_t micros) { options_.frameMicros = micros; }
  int64_t frameMicros() const { return options_.frameMicros; }

  // Whether the host should look for input at this poll.
  bool inputLookDue(int64_t realMicros) { return pace_.inputLookDue(realMicros); }
  // Never slower than real time: a lagging emulated clock is moved up; one that runs ahead waits
  // (taking input, showing frames as their moments come) until real time has caught up, or
  // until input comes, which the program then takes at once.
  void keepPace(Machine& machine, PacedHost& host);
  // A frame at most once a frame time, when real time has nearly reached the moment it was
  // drawn; the answer to input (once the program has taken it) at once. True when one was shown.
  bool presentIfDue(Machine& machine, PacedHost& host);
  // Shows a frame now.
  void present(Machine& machine, PacedHost& host);
  // Moves a clock that lags real time up to it: after a sleep, before input is handed over, so
  // that what input times on the emulated clock (a click's hold) counts from now.
  void catchUp(Machine& machine, PacedHost& host) { leadNow(machine, host); }
  // The next present is due at once (the screen must be drawn anew).
  void presentSoon() { lastPresentMicros_ = -options_.frameMicros; }

  // Input reached the host; the program answers it before anything else waits.
  void noteInput() { inputArrived_ = inputUnanswered_ = true; }
  // A tone was scheduled.
  void noteSound() { soundSinceWait_ = true; }

  // When the loop last compared the clocks: real time, and real time on the emulated clock's
  // scale (microseconds since the machine started), so that tones can be placed in real time.
  int64_t realAtLookMicros() const { return realAtLook_; }
  int64_t realElapsedAtLookMicros() const { return realElapsedAtLook_; }

 private:
  RealTimePace::Activity activityOf(Machine& machine, PacedHost& host, bool frameWanted) const;
  int64_t leadLimit(RealTimePace::Activity activity) const;
  int64_t leadNow(Machine& machine, PacedHost& host);
  bool restDue(const Machine& machine, PacedHost& host) const;
  bool quietWaitPromised(const Machine& machine) const;
  int64_t restLength(const Machine& machine, int64_t lead) const;
  int64_t nextFrameMicros() const;
  int64_t frameWaitMicros(int64_t now, int64_t untilDue) const;

  // After the first picture of an answer, the next go out at once for this long, at most one
  // each step.
  static constexpr int64_t kAnswerMicros = 30'000;
  static constexpr int64_t kAnswerStepMicros = 1'000;
  // The longest rest through a quiet wait.
  static constexpr int64_t kLongestRestMicros = 60'000'000;

  PacingOptions options_;
  RealTimePace pace_;
  int64_t answerOpenUntil_ = 0;
  int64_t lastPresentMicros_ = -1'000'000;
  int64_t lastShowingMicros_ = 0;  // real time of the last poll that had something to show
  int64_t realAtLook_ = 0, realElapsedAtLook_ = 0;
  bool inputArrived_ = false;     // input came during the wait
  bool inputUnanswered_ = false;  // input came and no frame has changed the screen since
  bool soundSinceWait_ = false;   // a tone was scheduled since the host last slept
};

}  // namespace kovra::platform
