// The music-macro parser on any string: it must never crash, its running state must stay within
// the language's ranges, and every sound must be one a speaker can play: a finite frequency in
// the audible range (or a pause) for a finite, non-negative time.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "machine/speaker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kovra::platform;
  const std::string_view macro(reinterpret_cast<const char*>(data), size);
  MusicState state;
  Speaker speaker;
  double now = 0;
  // Twice with the state the first pass left, as successive PLAY strings share it.
  for (int pass = 0; pass < 2; ++pass) {
    for (const MusicEvent& event : parseMusic(macro, state)) {
      if (event.kind != MusicEvent::Kind::Sound) {
        speaker.setBackground(event.kind == MusicEvent::Kind::BackgroundMode);
        continue;
      }
      FUZZ_EXPECT(std::isfinite(event.frequency));
      FUZZ_EXPECT(event.frequency == 0 || (event.frequency >= 15 && event.frequency <= 20000));
      // No longer than the 65535 clock ticks of the longest SOUND.
      FUZZ_EXPECT(std::isfinite(event.duration) && event.duration >= 0 && event.duration <= 3600);
      double waitUntil = 0;
      speaker.schedule(now, event.frequency, event.duration, &waitUntil);
      FUZZ_EXPECT(std::isfinite(waitUntil) && waitUntil >= now);
      now = waitUntil;
    }
    FUZZ_EXPECT(state.tempo >= 32 && state.tempo <= 255);
    FUZZ_EXPECT(state.length >= 1 && state.length <= 64);
    FUZZ_EXPECT(state.octave >= 0 && state.octave <= 6);
    FUZZ_EXPECT(state.articulation > 0 && state.articulation <= 1);
  }
  return 0;
}
