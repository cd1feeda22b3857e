// The PC speaker: tones and the music-macro player, with the shared foreground/background mode
// and the 32-entry background queue.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

namespace kovra::platform {

// One scheduled sound: start and duration in emulated seconds; frequency 0 is a pause.
struct ToneEvent {
  double start = 0, frequency = 0, duration = 0;
  bool operator==(const ToneEvent&) const = default;
};

// A note or pause of a music-macro string, in the order it plays.
struct MusicEvent {
  enum class Kind { Sound, ForegroundMode, BackgroundMode } kind = Kind::Sound;
  double frequency = 0;  // 0: pause
  double duration = 0;   // seconds
};
// Parses a PLAY string with the given running state (tempo, length, octave, articulation);
// articulation splits a note into its sounding part and a pause. Unknown characters are skipped.
struct MusicState {
  int tempo = 120, length = 4, octave = 4;
  double articulation = 7.0 / 8.0;
};
std::vector<MusicEvent> parseMusic(std::string_view macro, MusicState& state);

class Speaker {
 public:
  static constexpr size_t kQueueSize = 32;

  // Schedules a sound at emulated time `now`; returns the event and sets *waitUntil to the time
  // the caller must wait until (its end in foreground, the queue's free slot in background).
  ToneEvent schedule(double now, double frequency, double duration, double* waitUntil);
  bool background() const { return background_; }
  void setBackground(bool on) { background_ = on; }
  MusicState& music() { return music_; }

 private:
  bool background_ = false;
  std::deque<double> queuedEnds_;  // end times of background sounds not yet finished
  double lastEnd_ = 0;
  MusicState music_;
};

}  // namespace kovra::platform
