// The window host (SDL2): a 4:3 picture scaled into a resizable window, keys and mouse from the
// window, emulated time kept in step with real time, and the speaker as a square wave.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "hosts/common/button_latch.h"
#include "hosts/common/end_signals.h"
#include "hosts/common/pacing_loop.h"
#include "hosts/window/display_connection.h"
#include "hosts/window/sdl_library.h"
#include "hosts/window/speaker_audio.h"
#include "hosts/window/window_picture.h"
#include "machine/host.h"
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

class SdlHost : public Host, private PacedHost {
 public:
  static constexpr int kDefaultWidth = 1280, kDefaultHeight = 960;

  // Loads SDL and opens the window (and the audio device unless muted); throws NoDisplay, also
  // when SDL cannot be loaded.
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
  // What the pacing loop asks of the window.
  int64_t realMicros() const override;
  bool frameWanted(Machine& machine) override;
  bool showFrame(Machine& machine) override;
  void waitForInput(Machine& machine, int64_t micros) override;
  bool inputWaiting(const Machine& machine) const override;
  bool mustStop() const override;

  // SDL looks at least this often, whatever the display sent.
  static constexpr int64_t kSdlLookMicros = 100'000;

  void lookForEvents(Machine& machine);
  bool sdlLookDue() const;
  void pumpEvents(Machine& machine);
  void handleEvent(const SDL_Event& event, Machine& machine);
  void onKeyDown(const SDL_KeyboardEvent& key, Machine& machine);
  void onTextInput(const char* utf8, Machine& machine);
  void onMouse(int windowX, int windowY, Machine& machine);
  void pressKey(Machine& machine, const KeyPress& press);
  void setMouse(Machine& machine, const MouseState& state);
  void noteInput();
  void updateCursor(Machine& machine);
  void toggleFullscreen();

  SdlLibrary sdl_;
  SDL_Window* window_ = nullptr;
  std::optional<DisplayConnection> display_;
  int64_t lastPumpMicros_ = 0;
  SessionRecorder* recorder_ = nullptr;
  WindowPicture picture_{sdl_};
  std::vector<SDL_Rect> rects_;  // the update being shown, in SDL's terms

  PacingLoop pacing_{{.restAfterMicros = kIdleRestMicros, .restMicros = kIdleRestMicros}};

  bool closeRequested_ = false, closeThrown_ = false;
  EndSignals endSignals_;  // a hang-up or termination saves unsaved input, closing does not
  bool hangUpThrown_ = false;
  bool suppressText_ = false;  // a Ctrl or Alt combination must not also type its letter
  uint8_t textHeld_ = 0;       // Shift/Ctrl/Alt of the last key-down, for the text it types
  ButtonLatch buttons_;        // a quick click stays down until the program has seen it
  std::optional<bool> cursorShown_;
  bool inputArrived_ = false;  // input came since the last wait began
  bool mouseUnread_ = false;   // the mouse moved or clicked and the program has not read it

  SpeakerAudio audio_{sdl_};
  double lastSyncSeconds_ = 0;
};

}  // namespace kovra::platform
