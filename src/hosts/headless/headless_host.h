// The headless host: scripted keys and mouse, a virtual clock that never sleeps, screenshots and
// dumps on request, and a log of every sound instead of playing it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "hosts/headless/script.h"
#include "machine/host.h"
#include "machine/keyboard.h"

namespace kovra::platform {

struct HeadlessOptions {
  std::filesystem::path script;
  std::filesystem::path soundLog;  // empty: no log
  bool mute = false;               // nothing plays here anyway; the log is written all the same
};

class HeadlessHost : public Host {
 public:
  // A run stops when the program has not polled the keyboard for this long.
  static constexpr int64_t kWatchdogMicros = 10 * 60 * 1'000'000LL;
  // While a `mouse` line holds a button, this many mouse reads in a row without a keyboard poll
  // mean the program waits on the mouse alone, so the next mouse, click or wait line runs there.
  static constexpr int kMouseWaitReads = 50;

  // Throws HostAbort when the sound log cannot be created.
  explicit HeadlessHost(Script script, const std::filesystem::path& soundLog = {});
  // Loads the script first; throws ScriptError for a bad script. Notices go to standard error.
  explicit HeadlessHost(const HeadlessOptions& options);

  void sync(Machine& machine, SyncReason reason) override;
  void mouseRead(Machine& machine, const MouseState& returned) override;
  void tone(const ToneEvent& event) override;
  void present(Machine&) override {}
  void notice(const std::string& text) override;
  std::optional<CivilTime> startTime() const override { return script_.start; }

 private:
  void checkWatchdog(Machine& machine, SyncReason reason) const;
  // At a mouse read: carries out the next line if the program waits on a held button.
  void runAtMouseWait(Machine& machine);
  bool buttonsHeld(Machine& machine) const;
  std::string waitingFor(Machine& machine, SyncReason reason) const;
  void feedKeys(Machine& machine);
  // Carries out commands until one must wait for the program; false when the script is used up.
  bool runCommands(Machine& machine);
  // Carries out one command; true when the next must wait for a later poll.
  bool run(Machine& machine, size_t index);
  bool keysLeft() const;
  void writeFile(const ScriptCommand& command, const std::string& bytes) const;
  std::string pendingLine(Machine& machine) const;

  Script script_;
  size_t next_ = 0;               // the next command to carry out
  std::optional<size_t> typing_;  // the command whose keys are being handed over
  size_t nextKey_ = 0;            // its first key not yet in the BIOS buffer
  uint8_t typingHeld_ = 0;        // what was held when it started
  int64_t waitUntilMicros_ = 0;
  int64_t lastPollMicros_ = 0;
  int releaseButtons_ = 0;  // buttons of a click, released once the program has seen them
  int mouseReadsSincePoll_ = 0;
  bool closed_ = false;
  int64_t closedAtMicros_ = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> soundLog_{nullptr, std::fclose};
  std::FILE* noticeLog_ = nullptr;
};

}  // namespace kovra::platform
