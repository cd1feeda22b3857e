// The window host (SDL2): a 4:3 picture scaled into a resizable window, keys and mouse from the
// window, emulated time kept in step with real time, and the speaker as a square wave.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "machine/host.h"
#include "hosts/common/button_latch.h"
#include "hosts/common/end_signals.h"
#include "hosts/common/real_time_pace.h"
#include "hosts/window/speaker_audio.h"
#include "hosts/window/window_picture.h"
#include "machine/keyboard.h"
#include "machine/mouse.h"

struct SDL_Window;
struct SDL_KeyboardEvent;
union SDL_Event;

namespace kovra::platform {

class SessionRecorder;

struct WindowOptions {
  bool fullscreen = false;
  bool mute = false;
  SessionRecorder* recorder = nullptr;  // --record: told every key and mouse state handed over
};

// There is no display to open a window on.
struct NoDisplay : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class SdlHost : public Host {
 public:
  static constexpr int kDefaultWidth = 1280, kDefaultHeight = 960;

  // Opens the window (and the audio device unless muted); throws NoDisplay.
  explicit SdlHost(const WindowOptions& options);
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  void sync(Machine& machine, SyncReason reason) override;
  void mouseRead(Machine& machine, const MouseState& returned) override;
  void tone(const ToneEvent& event) override;
  void present(Machine& machine) override;
  void notice(const std::string& text) override;

 private:
  int64_t realMicros() const;
  void pumpEvents(Machine& machine);
  void handleEvent(const SDL_Event& event, Machine& machine);
  void onKeyDown(const SDL_KeyboardEvent& key, Machine& machine);
  void onTextInput(const char* utf8, Machine& machine);
  void onMouse(int windowX, int windowY, Machine& machine);
  void pressKey(Machine& machine, const KeyPress& press);
  void setMouse(Machine& machine, const MouseState& state);
  void keepPace(Machine& machine);
  void waitForEvents(Machine& machine, int millis);
  RealTimePace::Activity activity(Machine& machine) const;
  bool frameWanted(const Machine& machine) const;
  void presentIfDue(Machine& machine);
  void updateCursor(Machine& machine);
  void toggleFullscreen();

  SDL_Window* window_ = nullptr;
  int displayFd_ = -1;  // the display connection, when it can be watched with poll()
  SessionRecorder* recorder_ = nullptr;
  WindowPicture picture_;

  int64_t frameMicros_ = 1'000'000 / 60;
  int64_t lastPresentMicros_ = -1'000'000;
  RealTimePace pace_;

  bool closeRequested_ = false, closeThrown_ = false;
  EndSignals endSignals_;  // a hang-up or termination saves unsaved input, closing does not
  bool hangUpThrown_ = false;
  bool suppressText_ = false;  // a Ctrl or Alt combination must not also type its letter
  uint8_t textHeld_ = 0;       // Shift/Ctrl/Alt of the last key-down, for the text it types
  ButtonLatch buttons_;        // a quick click stays down until the program has seen it
  std::optional<bool> cursorShown_;
  bool inputArrived_ = false;     // input came during the present wait
  bool inputUnanswered_ = false;  // input came and no frame has been shown since
  bool mouseUnread_ = false;      // the mouse moved or clicked and the program has not read it
  bool soundSinceWait_ = false;   // a tone was scheduled since the host last slept
  RealTimePace::Activity activity_ = RealTimePace::Activity::Showing;  // at the last poll

  SpeakerAudio audio_;
  double lastSyncSeconds_ = 0;
};

}  // namespace kovra::platform
