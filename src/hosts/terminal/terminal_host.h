// The terminal host: the whole program in a text terminal (local, over SSH, or a board's door
// with the caller on standard input and output). Cells of the emulated screen become characters
// and block elements, keys and mouse come from the terminal's escape sequences, emulated time
// keeps pace with real time, and the speaker plays through the audio device when there is one.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "hosts/common/pacing_loop.h"
#include "hosts/common/pointer_hand.h"
#include "hosts/common/sound_out.h"
#include "hosts/door/line_pace.h"
#include "hosts/terminal/terminal_input.h"
#include "hosts/terminal/terminal_picture.h"
#include "hosts/terminal/terminal_session.h"
#include "machine/host.h"
#include "machine/mouse.h"

namespace kovra::platform {

class SessionRecorder;

struct TerminalOptions {
  bool mute = false;
  bool mouse = true;  // false: --no-mouse, and the terminal keeps its own use of the mouse
  int inFd = 0, outFd = 1;
  // A terminal that takes none of the waiting output for this long has stopped reading (a
  // frozen client, a stuck connection) and counts as hung up.
  int64_t stallMicros = 60'000'000;
  SessionRecorder* recorder = nullptr;  // --record: told every key and mouse state handed over
  bool telnet = false;                  // the descriptors are a telnet connection (a door's socket)
  std::optional<ColourDepth> colours;   // unset: what COLORTERM says
  Charset charset = Charset::Utf8;
  // Rows taken when the terminal cannot tell its size (0: as many as the screen has).
  int assumedRows = 0;
  // A door's caller may stay this long; then the run is cut off as by a hang-up (0: no limit).
  int64_t timeLimitMicros = 0;
  // The line's speed in bits a second: pictures go no faster (0: as fast as it takes them).
  int64_t baud = 0;
  // Opens the speaker (null: silent); called once the input is known to be there and before
  // the terminal is taken over, so that nothing an audio library prints lands in the picture.
  std::function<std::unique_ptr<SoundOut>()> openSound;
};

class TerminalHost : public Host, private PacedHost {
 public:
  // At most this many pictures a second: more would only fill a slow line.
  static constexpr int64_t kFrameMicros = 1'000'000 / 30;
  static constexpr unsigned long kTimerSlackNanos = 50'000;
  // Keys typed faster than the program takes them wait here (a paste, say), as they would in
  // the terminal's own line buffer; beyond this many they are dropped.
  static constexpr size_t kMaxWaitingKeys = 4096;
  // After a cut-off the program has this long (real time) to take the keys typed before it.
  static constexpr int64_t kLastKeysMicros = 1'000'000;
  // While the terminal is too small, the time left is checked at least this often.
  static constexpr int64_t kRoomLookMicros = 250'000;

  // Takes over the terminal; throws NoTerminal. A hang-up, a terminating signal or a terminal that
  // stopped reading is thrown once, as HostHangUp, from the next poll point.
  explicit TerminalHost(const TerminalOptions& options);
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  void sync(Machine& machine, SyncReason reason) override;
  void mouseRead(Machine& machine, const MouseState& returned) override;
  void tone(const ToneEvent& event) override;
  void present(Machine& machine) override;
  // Retitles the terminal (not a Linux console, which shows such sequences) and logs the notice
  // on standard error unless that is the terminal being drawn on.
  void notice(const std::string& text) override;

  // A terminal with fewer rows than the screen shows the rows that matter (80 x 24 and
  // 80 x 25 show every screen); below this many the screen cannot be used.
  static constexpr int kFewestRows = 24;

  // The smallest terminal that shows a screen of this mode.
  static TerminalSize neededFor(const Screen& screen);

 private:
  // What the pacing loop asks of the terminal.
  int64_t realMicros() const override;
  bool frameWanted(Machine& machine) override;
  bool showFrame(Machine& machine) override;
  void waitForInput(Machine& machine, int64_t micros) override;
  bool inputWaiting(const Machine& machine) const override;
  // Once cut off, the run only ends: nothing waits for real time any more.
  bool mustStop() const override { return hangUp_.has_value(); }
  std::optional<int64_t> inputDeadline() const override;

  void handleSignals();
  void checkTimeLeft(int64_t nowMicros);
  void readInput(Machine& machine);
  void deliver(Machine& machine, const TerminalEvent& event);
  void feedKeys(Machine& machine);
  void feedMouse(Machine& machine);
  bool drawPicture(Machine& machine);
  bool roomFor(const Screen& screen) const;
  void waitForRoom(Machine& machine);
  void showTooSmall(const Screen& screen);
  void cutOff(HostHangUp hangUp);
  void lostTerminal();
  bool outputCaughtUp();
  bool cutOffPending() const { return hangUp_ && !hangUpThrown_; }
  bool lastKeysTaken(Machine& machine);
  void showTitle(std::string_view text);

  // In this order: the audio device is opened before the terminal is taken over.
  std::unique_ptr<SoundOut> audio_;
  TerminalSession session_;
  TerminalPicture picture_;
  TerminalInput input_;
  LinePace line_;
  bool pictureWaitsForLine_ = false;  // a picture waits for a slow line to carry the last
  bool mouseReports_ = true;
  int assumedRows_ = 0;
  bool tooSmallShown_ = false;
  bool titles_ = false;           // the terminal takes the title sequence
  bool stderrOnPicture_ = false;  // standard error is where the picture is drawn
  bool callerOnStdout_ = true;    // standard output is where the picture is drawn

  std::optional<TerminalSize> size_;
  PacingLoop pacing_{{.frameMicros = kFrameMicros,
                      .framesOnBeat = true,
                      .restAfterMicros = kIdleRestMicros,
                      .restMicros = kIdleRestMicros,
                      .restsThroughQuietWaits = true}};
  int64_t stallMicros_;
  SessionRecorder* recorder_;
  int64_t timeLimitMicros_;
  int64_t startMicros_ = 0;
  std::optional<HostHangUp> hangUp_;
  bool hangUpThrown_ = false;
  std::optional<int64_t> cutOffSince_;  // real time the keys typed before the cut-off were read
  bool keysUnanswered_ = false;         // keys went to the program since it last found none waiting
  bool hungUp_ = false;                 // the terminal is gone: nothing more is read or written

  std::deque<KeyPress> keys_;  // typed, not yet in the BIOS buffer
  PointerHand pointer_;        // reported, not yet given to the driver
  double lastSyncSeconds_ = 0;
};

}  // namespace kovra::platform
