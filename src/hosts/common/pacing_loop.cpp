#include "hosts/common/pacing_loop.h"

#include <algorithm>

#include "machine/machine.h"

namespace kovra::platform {

void PacingLoop::keepPace(Machine& machine, PacedHost& host) {
  Clock& clock = machine.clock();
  const bool wanted = host.frameWanted(machine);
  if (wanted) pace_.noteDrawing(clock);
  const RealTimePace::Activity activity = activityOf(machine, host, wanted);
  const int64_t leadAtPoll = leadNow(machine, host);
  if (activity != RealTimePace::Activity::Quiet) lastShowingMicros_ = realAtLook_;
  if (leadAtPoll < leadLimit(activity)) return;
  inputArrived_ = inputUnanswered_ = soundSinceWait_ = false;
  if (activity == RealTimePace::Activity::Quiet && restDue(machine, host)) {
    int64_t restMicros = restLength(machine, leadAtPoll);
    if (const auto deadline = host.inputDeadline()) {
      restMicros = std::clamp<int64_t>(*deadline - host.realMicros(), 1000, restMicros);
    }
    host.waitForInput(machine, restMicros);
  }
  int64_t lead;
  while (!host.mustStop() && !inputArrived_ && (lead = leadNow(machine, host)) >= 1000) {
    // Once a burst, when the moment of what it drew has come: the bursts pace the frames.
    const int64_t frameLead = pace_.frameLead(clock, lead);
    const bool due = RealTimePace::frameDue(frameLead);
    // Once the frame it waited for has gone out with nothing else waiting, the program runs on
    // at once instead of after a second sleep until real time has caught up: an animation wakes
    // the host once a picture.
    if (presentIfDue(machine, host) && !host.frameWanted(machine)) break;
    const int64_t now = host.realMicros();
    int64_t waitMicros = lead;
    int64_t shortest = 1000;
    if (host.frameWanted(machine)) {
      const int64_t untilDue = due ? 0 : frameLead - RealTimePace::kMaxLeadMicros + 1000;
      waitMicros = frameWaitMicros(now, untilDue);
      // The rest of an answer the program draws ahead of real time goes out a step after the
      // first picture of it, not at its moment: a key taken ahead, echoed a poll later.
      if (now < answerOpenUntil_) {
        waitMicros = std::min(waitMicros, lastPresentMicros_ + kAnswerStepMicros - now);
      }
      // A wake on the beat is kept to the microsecond, however close the beat.
      if (options_.framesOnBeat && waitMicros > 0) shortest = 1;
    }
    if (const auto deadline = host.inputDeadline()) {
      waitMicros = std::min(waitMicros, *deadline - now);
    }
    host.waitForInput(machine, std::max(shortest, waitMicros));
  }
  pace_.lookedForInput(host.realMicros());
}

// The answer to input goes out once the program has taken the input (a picture before that, an
// animation step say, answers nothing), and so do the pictures that follow it closely: the
// program may draw its answer in steps, and the cap on frames would hold the rest back a frame
// time.
bool PacingLoop::presentIfDue(Machine& machine, PacedHost& host) {
  if (!host.frameWanted(machine)) return false;
  const int64_t now = host.realMicros();
  const bool answering = inputUnanswered_ && !host.inputWaiting(machine);
  const bool answerGoesOn = now < answerOpenUntil_ && now - lastPresentMicros_ >= kAnswerStepMicros;
  if (!answering && !answerGoesOn) {
    if (now < nextFrameMicros()) return false;
    const int64_t lead = leadNow(machine, host);
    if (!RealTimePace::frameDue(pace_.frameLead(machine.clock(), lead))) return false;
  }
  present(machine, host);
  return true;
}

void PacingLoop::present(Machine& machine, PacedHost& host) {
  lastPresentMicros_ = host.realMicros();
  const bool changed = host.showFrame(machine);
  pace_.noteShown();
  if (changed && inputUnanswered_ && !host.inputWaiting(machine)) {
    inputUnanswered_ = false;
    answerOpenUntil_ = lastPresentMicros_ + kAnswerMicros;
  }
}

RealTimePace::Activity PacingLoop::activityOf(Machine& machine, PacedHost& host,
                                              bool frameWanted) const {
  if (inputUnanswered_ || host.inputWaiting(machine)) return RealTimePace::Activity::Answering;
  if (soundSinceWait_ || frameWanted) return RealTimePace::Activity::Showing;
  return RealTimePace::Activity::Quiet;
}

// While the program shows something, its burst runs on at least to the moment of the next frame,
// so that a frame slower than kMaxLeadMicros still holds what was drawn until its moment.
int64_t PacingLoop::leadLimit(RealTimePace::Activity activity) const {
  const int64_t limit = RealTimePace::leadLimit(activity);
  if (activity != RealTimePace::Activity::Showing) return limit;
  return std::max(limit, nextFrameMicros() - realAtLook_);
}

// The earliest moment of the next frame nothing asked for: a frame time after the last, or the
// next beat.
int64_t PacingLoop::nextFrameMicros() const {
  const int64_t frame = options_.frameMicros;
  if (!options_.framesOnBeat) return lastPresentMicros_ + frame;
  return (lastPresentMicros_ >= 0 ? lastPresentMicros_ / frame + 1 : 0) * frame;
}

// A frame waits for its moment and for the cap on frames, even past the lead (a wake before
// either would show nothing), and then for its beat.
int64_t PacingLoop::frameWaitMicros(int64_t now, int64_t untilDue) const {
  const int64_t wait = std::max(untilDue, nextFrameMicros() - now);
  if (!options_.framesOnBeat || wait <= 0) return wait;
  const int64_t frame = options_.frameMicros;
  return (now + wait + frame - 1) / frame * frame - now;
}

int64_t PacingLoop::leadNow(Machine& machine, PacedHost& host) {
  realAtLook_ = host.realMicros();
  const int64_t lead = pace_.lead(machine.clock(), realAtLook_);
  realElapsedAtLook_ = machine.clock().elapsedMicros() - lead;
  return lead;
}

bool PacingLoop::restDue(const Machine& machine, PacedHost& host) const {
  return options_.restAfterMicros > 0 && !host.mustStop() && !host.inputWaiting(machine) &&
         (realAtLook_ - lastShowingMicros_ >= options_.restAfterMicros ||
          quietWaitPromised(machine));
}

bool PacingLoop::quietWaitPromised(const Machine& machine) const {
  const std::optional<int64_t> until = machine.quietUntilMicros();
  return options_.restsThroughQuietWaits && until && *until > machine.clock().elapsedMicros();
}

// Real time reaches the end of a quiet wait once it has caught up the lead as well.
int64_t PacingLoop::restLength(const Machine& machine, int64_t lead) const {
  if (!quietWaitPromised(machine)) return options_.restMicros;
  const int64_t until = *machine.quietUntilMicros();
  if (until == Machine::kUntilInput) return kLongestRestMicros;
  return std::clamp<int64_t>(until - machine.clock().elapsedMicros() + lead, 1000,
                             kLongestRestMicros);
}

}  // namespace kovra::platform
