// Where a host's speaker sounds: the audio device of the window's library, handed to the hosts
// that play sound without linking it themselves.
#pragma once

#include "machine/speaker.h"

namespace kovra::platform {

class SoundOut {
 public:
  virtual ~SoundOut() = default;
  // Queues a tone or a pause. `nowSeconds` is the emulated time at which the sound now queued
  // started to play out, so a tone that starts later is preceded by silence.
  virtual void play(const ToneEvent& event, double nowSeconds) = 0;
};

}  // namespace kovra::platform
