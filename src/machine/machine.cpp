/*
 * Connects the emulated devices to the host. Key, mouse and clock readings first go through tick,
 * which charges emulated time and syncs the host, so each reading sees what that sync delivered.
 * Sound runs the other way: the speaker schedules a tone, the host receives it, and waitUntil
 * moves the clock on to the moment the speaker gave.
 */
#include "machine/machine.h"

#include <cmath>

namespace kovra::platform {

Machine::Machine(Host& host, const MachineOptions& options)
    : host_(host), mouse_(options.mouseDriver), clock_(options.start), files_(options.directory) {}

void Machine::tick(SyncReason reason) {
  clock_.advanceMicros(kPollCostMicros);
  host_.sync(*this, reason);
}

std::string Machine::inkey() {
  tick(SyncReason::KeyboardPoll);
  std::string key = keyboard_.take();
  if (!key.empty()) quietUntil_.reset();
  return key;
}

MouseState Machine::mouseState() {
  tick(SyncReason::MouseRead);
  const MouseState state = mouse_.state();
  // Compared with the mouse as setQuietUntil saved it, and cleared before mouseRead, so the host
  // already finds the quiet wait ended.
  if (state != quietMouse_) quietUntil_.reset();
  host_.mouseRead(*this, state);
  return state;
}

void Machine::setQuietUntil(std::optional<int64_t> untilMicros) {
  quietUntil_ = untilMicros;
  quietMouse_ = mouse_.state();
}

double Machine::timer() {
  tick(SyncReason::ClockRead);
  return clock_.secondsSinceMidnight();
}

std::string Machine::dateText() {
  tick(SyncReason::ClockRead);
  return clock_.dateText();
}

std::string Machine::timeText() {
  tick(SyncReason::ClockRead);
  return clock_.timeText();
}

double Machine::monotonicSeconds() {
  tick(SyncReason::ClockRead);
  return clock_.elapsedSeconds();
}

void Machine::sound(double frequency, double ticks) {
  // A NaN, infinite, zero or negative duration is scheduled as 0 seconds.
  const double seconds = std::isfinite(ticks) && ticks > 0 ? ticks * kTickSeconds : 0.0;
  double until = 0;
  const ToneEvent event = speaker_.schedule(clock_.elapsedSeconds(), frequency, seconds, &until);
  host_.tone(event);
  waitUntil(until);
}

void Machine::play(std::string_view macro) {
  // The whole macro is parsed before its first event is handled; mode switches come as events so
  // that each applies only to the notes after it.
  for (const MusicEvent& event : parseMusic(macro, speaker_.music())) {
    switch (event.kind) {
      case MusicEvent::Kind::ForegroundMode:
        speaker_.setBackground(false);
        break;
      case MusicEvent::Kind::BackgroundMode:
        speaker_.setBackground(true);
        break;
      case MusicEvent::Kind::Sound: {
        double until = 0;
        host_.tone(
            speaker_.schedule(clock_.elapsedSeconds(), event.frequency, event.duration, &until));
        waitUntil(until);
        break;
      }
    }
  }
}

void Machine::waitUntil(double untilSeconds) {
  const int64_t until = std::llround(untilSeconds * 1e6);
  // A moment already reached returns without a sync, so the clock never moves back here.
  if (until <= clock_.elapsedMicros()) return;
  // One step: the window host sleeps it out in real time, the headless host just moves on.
  clock_.setElapsedMicros(until);
  host_.sync(*this, SyncReason::SoundWait);
}

}  // namespace kovra::platform
