// The browser host (WebAssembly): the screen in the page's canvas, keys from the page, the mouse
// on the canvas, emulated time kept in step with real time by sleeping back to the browser, and
// the speaker handed to the page's Web Audio player.
#pragma once

#include <emscripten/html5.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "machine/host.h"
#include "hosts/common/button_latch.h"
#include "hosts/common/real_time_pace.h"
#include "machine/keyboard.h"
#include "machine/mouse.h"
#include "machine/screen.h"

namespace kovra::platform {

class WebHost : public Host {
 public:
  // Listens to the page's keyboard and the canvas's mouse until destroyed.
  WebHost();
  ~WebHost() override;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  void sync(Machine& machine, SyncReason reason) override;
  void mouseRead(Machine& machine, const MouseState& returned) override;
  void tone(const ToneEvent& event) override;
  void present(Machine& machine) override;

  // The run has ended: the page offers to start again; returns when the visitor asked.
  static void awaitRestart();

  // From the browser's event callbacks, between syncs.
  bool onKeyDown(const EmscriptenKeyboardEvent& event);
  void onKeyUp(const EmscriptenKeyboardEvent& event);
  void onBlur();
  void onMouse(double fractionX, double fractionY);
  void onButton(int bits, bool down);

 private:
  uint8_t heldBits() const;
  void deliverInput(Machine& machine);
  void keepPace(Machine& machine);
  bool restDue() const;
  int64_t leadNow(Clock& clock);
  bool inputWaiting() const;
  bool frameWanted(const Machine& machine) const;
  void presentIfDue(Machine& machine);
  void updatePointer(Machine& machine);

  // After this long with nothing shown or sounded, the page sleeps a rest at a time.
  static constexpr int64_t kRestAfterMicros = 1'000'000;
  static constexpr int64_t kRestMicros = 1'000'000;

  RealTimePace pace_;
  bool showingSinceSleep_ = false;  // drew or sounded something since the host last slept
  int64_t lastShowingMicros_ = 0;   // real time of the last sync that followed either
  int64_t frameMicros_ = 1'000'000 / 60;
  int64_t lastPresentMicros_ = -1'000'000;
  int64_t realAtSyncMicros_ = 0;   // real time when the host last compared the clocks
  int64_t realElapsedAtSync_ = 0;  // the same, as emulated time since the machine started

  std::deque<KeyPress> keys_;  // arrived since the last sync, in order
  bool leftShift_ = false, rightShift_ = false, ctrl_ = false, alt_ = false;
  ButtonLatch buttons_;
  bool mouseMoved_ = false;
  double mouseX_ = 0, mouseY_ = 0;  // on the canvas, 0..1
  std::optional<bool> pointerShown_;

  std::vector<uint32_t> rgba_;  // the picture as the canvas takes it
  uint64_t shownMode_ = ~0ull, shownPaletteVersion_ = ~0ull;
  std::vector<uint32_t> colours_ = std::vector<uint32_t>(16);
};

}  // namespace kovra::platform
