#include "hosts/window/speaker_audio.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "hosts/common/notice_line.h"
#include "hosts/window/sdl_library.h"

namespace kovra::platform {

namespace {

constexpr int kSampleRate = 44100;
constexpr int16_t kAmplitude = 6554;         // about a fifth of full scale
constexpr double kHighestAudible = 20000.0;  // above this a tone is silence, not aliasing noise

// Standard error goes to /dev/null while it lives: ALSA and its plugins report a missing card
// there, line after line, where the user should see one sentence from the program instead.
class QuietStandardError {
 public:
  QuietStandardError() : saved_(dup(STDERR_FILENO)) {
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && quiet >= 0) dup2(quiet, STDERR_FILENO);
    if (quiet >= 0) ::close(quiet);
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_;
};

}  // namespace

bool SpeakerAudio::open() {
  if (device_) return true;
  const QuietStandardError quiet;
  if (sdl_.initSubSystem(SDL_INIT_AUDIO) != 0) return false;  // no audio: run silent
  subsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  device_ = sdl_.openAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (!device_) {
    close();
    return false;
  }
  sdl_.pauseAudioDevice(device_, 0);
  return true;
}

void SpeakerAudio::close() {
  const QuietStandardError quiet;
  if (device_) sdl_.closeAudioDevice(device_);
  device_ = 0;
  if (subsystem_) sdl_.quitSubSystem(SDL_INIT_AUDIO);
  subsystem_ = false;
}

void SpeakerAudio::play(const ToneEvent& event, double nowSeconds) {
  if (!device_) return;
  // Where the queued audio ends, in emulated time: a later tone starts after a silence.
  const double queued = sdl_.getQueuedAudioSize(device_) / double(sizeof(int16_t) * kSampleRate);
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
  sdl_.queueAudio(device_, samples.data(), Uint32(count * sizeof(int16_t)));
}

namespace {

// SDL itself ends with the speaker when no window started it.
class SpeakerWithoutWindow : public SoundOut {
 public:
  explicit SpeakerWithoutWindow(const SdlLibrary& sdl) : sdl_(sdl) {}
  ~SpeakerWithoutWindow() override {
    speaker_.close();
    sdl_.quit();
  }
  SpeakerWithoutWindow(const SpeakerWithoutWindow&) = delete;
  SpeakerWithoutWindow& operator=(const SpeakerWithoutWindow&) = delete;

  bool open() { return speaker_.open(); }
  void play(const ToneEvent& event, double nowSeconds) override {
    speaker_.play(event, nowSeconds);
  }

 private:
  SdlLibrary sdl_;
  SpeakerAudio speaker_{sdl_};
};

}  // namespace

std::unique_ptr<SoundOut> openSpeakerWithoutWindow(bool mute) {
  if (mute) return nullptr;
  std::string error;
  const std::optional<SdlLibrary> sdl = loadSdlLibrary(error);
  if (!sdl) {
    logNotice(stderr, kNoSoundDevice);
    return nullptr;
  }
  sdl->setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  auto speaker = std::make_unique<SpeakerWithoutWindow>(*sdl);
  if (speaker->open()) return speaker;
  logNotice(stderr, kNoSoundDevice);
  return nullptr;
}

}  // namespace kovra::platform
