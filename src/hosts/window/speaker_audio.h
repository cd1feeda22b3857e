// The PC speaker on the host's audio device: every tone as a square wave at a modest volume,
// queued in the order the program scheduled it, pauses as silence. Shared by the hosts that play
// sound; needs only SDL's audio subsystem, no window.
#pragma once

#include <cstdint>
#include <memory>

#include "hosts/common/sound_out.h"

namespace kovra::platform {

struct SdlLibrary;

class SpeakerAudio : public SoundOut {
 public:
  explicit SpeakerAudio(const SdlLibrary& sdl) : sdl_(sdl) {}
  ~SpeakerAudio() override { close(); }
  SpeakerAudio(const SpeakerAudio&) = delete;
  SpeakerAudio& operator=(const SpeakerAudio&) = delete;

  // Opens the default audio device; false (and silence) when there is none. Whatever the audio
  // libraries print while they look for one is kept off standard error.
  bool open();
  // Closes the device and SDL's audio subsystem; nothing plays afterwards.
  void close();
  bool playing() const { return device_ != 0; }

  // Queues a tone or a pause. `nowSeconds` is the emulated time at which the audio now queued
  // started to play out, so a tone that starts later is preceded by silence.
  void play(const ToneEvent& event, double nowSeconds) override;

 private:
  void queueSamples(double frequency, double seconds);

  const SdlLibrary& sdl_;
  uint32_t device_ = 0;     // 0: silent
  bool subsystem_ = false;  // SDL's audio subsystem was started here
  double phase_ = 0;        // of the square wave, in cycles, carried from tone to tone
  double sampleCarry_ = 0;  // fractions of a sample left over from the last sound
};

// The speaker for a host without a window (the terminal): SDL's audio alone, with no signal
// handlers of its own. Null when muted or when there is no device (or no SDL), which is said on
// standard error.
std::unique_ptr<SoundOut> openSpeakerWithoutWindow(bool mute);

}  // namespace kovra::platform
