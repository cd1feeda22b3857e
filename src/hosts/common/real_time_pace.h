// Keeps the emulated clock in step with real time for the hosts that run in real time: never
// slower than real time, and ahead of it only while that shows nowhere. The program's busy loops
// run in bursts between the host's sleeps; how far a burst may go depends on what it does.
#pragma once

#include <cstdint>
#include <optional>

#include "machine/clock.h"

namespace kovra::platform {

class RealTimePace {
 public:
  // What the program is doing since the host last slept.
  enum class Activity {
    Showing,    // it drew or sounded something, to be shown at its moment
    Quiet,      // its polls changed nothing: nothing can show until they do
    Answering,  // input waits for it, or its answer waits for the screen
  };

  // Real time may run this far ahead before the emulated clock is moved up to it.
  static constexpr int64_t kMaxLagMicros = 100'000;
  // Emulated time may run this far ahead of real time while the program shows something: a
  // frame is then at most this early, and the process wakes some fifty times a second.
  static constexpr int64_t kMaxLeadMicros = 20'000;
  // While nothing changes, the program may run this far ahead before the host sleeps: a screen
  // that waits, or changes a few times a second, wakes the process only about as often.
  static constexpr int64_t kQuietLeadMicros = 100'000;
  // While input is answered it may run further still, so that it answers at once instead of
  // first sleeping out a quiet lead.
  static constexpr int64_t kAnswerLeadMicros = kQuietLeadMicros + kMaxLeadMicros;
  // A running program's host looks for input this often: input is never later than this, and
  // looking costs nothing next to the program's own work. A sleeping host looks at once.
  static constexpr int64_t kInputLookMicros = 1'000;

  // How far emulated time is ahead of real time now (`realMicros` from any monotonic source),
  // after moving a lagging clock up.
  int64_t lead(Clock& clock, int64_t realMicros) {
    if (!realBase_) realBase_ = realMicros - clock.elapsedMicros();
    const int64_t real = realMicros - *realBase_;
    if (real - clock.elapsedMicros() > kMaxLagMicros) clock.setElapsedMicros(real);
    return clock.elapsedMicros() - real;
  }
  static int64_t leadLimit(Activity activity) {
    switch (activity) {
      case Activity::Quiet:
        return kQuietLeadMicros;
      case Activity::Answering:
        return kAnswerLeadMicros;
      case Activity::Showing:
        break;
    }
    return kMaxLeadMicros;
  }
  // The host should sleep until real time has caught up.
  bool mustWait(Clock& clock, int64_t realMicros, Activity activity = Activity::Showing) {
    return lead(clock, realMicros) >= leadLimit(activity);
  }
  // The program drew something, the first since the last frame was shown.
  void noteDrawing(const Clock& clock) {
    if (!drawnAt_) drawnAt_ = clock.elapsedMicros();
  }
  void noteShown() { drawnAt_.reset(); }
  // How far the moment of what waits to be shown is ahead of real time (`lead` as lead() gave
  // it); a frame is shown once this is under kMaxLeadMicros, not when the program got ahead to
  // draw it.
  int64_t frameLead(const Clock& clock, int64_t lead) const {
    return drawnAt_ ? lead - (clock.elapsedMicros() - *drawnAt_) : 0;
  }
  static bool frameDue(int64_t frameLead) { return frameLead < kMaxLeadMicros; }

  // Whether to look for input at this poll.
  bool inputLookDue(int64_t realMicros) {
    if (lastLook_ && realMicros - *lastLook_ < kInputLookMicros) return false;
    lastLook_ = realMicros;
    return true;
  }
  void lookedForInput(int64_t realMicros) { lastLook_ = realMicros; }

 private:
  std::optional<int64_t> realBase_;  // real time when the emulated clock stood at 0
  std::optional<int64_t> lastLook_;  // real time input was last looked for
  std::optional<int64_t> drawnAt_;   // emulated time of the first drawing not yet shown
};

}  // namespace kovra::platform
