#include "machine/speaker.h"

#include <algorithm>

namespace kovra::platform {

ToneEvent Speaker::schedule(double now, double frequency, double duration, double* waitUntil) {
  while (!queuedEnds_.empty() && queuedEnds_.front() <= now) queuedEnds_.pop_front();

  // A sound starts when the one before it has ended, whichever mode that one played in.
  const ToneEvent event{std::max(now, lastEnd_), frequency, std::max(0.0, duration)};
  lastEnd_ = event.start + event.duration;

  double until = lastEnd_;
  if (background_) {
    queuedEnds_.push_back(lastEnd_);
    // A full queue holds the caller until the oldest sound in it has played out.
    until =
        queuedEnds_.size() > kQueueSize ? queuedEnds_[queuedEnds_.size() - kQueueSize - 1] : now;
  } else {
    queuedEnds_.clear();  // the caller waits until everything scheduled has played
  }
  if (waitUntil) *waitUntil = until;
  return event;
}

}  // namespace kovra::platform
