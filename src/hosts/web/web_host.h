// The browser host (WebAssembly): the screen in the page's canvas, keys from the page, the mouse
// on the canvas, emulated time kept in step with real time by sleeping back to the browser, and
// the speaker handed to the page's Web Audio player.
#pragma once

#include <emscripten/html5.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "hosts/common/pacing_loop.h"
#include "hosts/common/pointer_hand.h"
#include "machine/host.h"
#include "machine/keyboard.h"
#include "machine/mouse.h"
#include "machine/screen.h"

namespace kovra::platform {

class WebHost : public Host, private PacedHost {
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
  // The page's status line under the screen says what the last file action did.
  void notice(const std::string& text) override;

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
  void reportPointer();
  void feedPointer(Machine& machine);
  bool inputQueued() const;
  // What the pacing loop asks of the page.
  int64_t realMicros() const override;
  bool frameWanted(Machine& machine) override;
  bool showFrame(Machine& machine) override;
  void waitForInput(Machine& machine, int64_t micros) override;
  bool inputWaiting(const Machine& machine) const override;
  void updatePointer(Machine& machine);

  // Each time the browser wakes the page costs it far more than the program's polls do, so after
  // a second with nothing shown or sounded (waiting for a key on the menu, say) the page sleeps
  // a second at a time.
  PacingLoop pacing_{{.frameMicros = 1'000'000 / 60,
                      .restAfterMicros = kIdleRestMicros,
                      .restMicros = kIdleRestMicros}};

  std::deque<KeyPress> keys_;  // arrived since the last sync, in order
  bool leftShift_ = false, rightShift_ = false, ctrl_ = false, alt_ = false;
  PointerHand pointer_;
  int buttons_ = 0;                             // held on the page's mouse
  double mouseX_ = 0, mouseY_ = 0;              // on the canvas, 0..1
  int screenWidth_ = 640, screenHeight_ = 480;  // the mode's pixels at the last delivery
  bool pointerReported_ = false;                // since the last delivery
  std::optional<bool> pointerShown_;

  std::vector<uint32_t> rgba_;  // the picture as the canvas takes it
  uint64_t shownMode_ = ~0ull, shownPaletteVersion_ = ~0ull;
  std::vector<uint32_t> colours_ = std::vector<uint32_t>(16);
};

}  // namespace kovra::platform
