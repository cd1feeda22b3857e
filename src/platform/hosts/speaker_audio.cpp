#include "platform/hosts/speaker_audio.h"

#include <SDL.h>

#include <cmath>
#include <vector>

namespace kovra::platform {

namespace {

constexpr int kSampleRate = 44100;
constexpr int16_t kAmplitude = 6554;         // about a fifth of full scale
constexpr double kHighestAudible = 20000.0;  // above this a tone is silence, not aliasing noise

}  // namespace

bool SpeakerAudio::open() {
  if (device_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;  // no audio: run silent
  subsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (!device_) {
    close();
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SpeakerAudio::close() {
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsystem_ = false;
}

void SpeakerAudio::play(const ToneEvent& event, double nowSeconds) {
  if (!device_) return;
  // Where the queued audio ends, in emulated time: a later tone starts after a silence.
  const double queued = SDL_GetQueuedAudioSize(device_) / double(sizeof(int16_t) * kSampleRate);
  const double queueEnd = nowSeconds + queued;
  // A few milliseconds between tones are the program reading the clock between them, not a rest
  // it meant: the flatline's continuous tone must not buzz.
  constexpr double kJoinedGap = 0.003;
  if (event.start > queueEnd + kJoinedGap) queueSamples(0, event.start - queueEnd);
  queueSamples(event.frequency, event.duration);
}

void SpeakerAudio::queueSamples(double frequency, double seconds) {
  const double exact = seconds * kSampleRate + sampleCarry_;
  const size_t count = exact > 0 ? size_t(exact) : 0;
  sampleCarry_ = exact > 0 ? exact - double(count) : 0;
  if (count == 0) return;
  std::vector<int16_t> samples(count, 0);
  if (frequency > 0 && frequency < kHighestAudible) {
    const double step = frequency / kSampleRate;
    for (int16_t& sample : samples) {
      sample = phase_ < 0.5 ? kAmplitude : int16_t(-kAmplitude);
      phase_ += step;
      phase_ -= std::floor(phase_);
    }
  }
  SDL_QueueAudio(device_, samples.data(), Uint32(count * sizeof(int16_t)));
}

}  // namespace kovra::platform
