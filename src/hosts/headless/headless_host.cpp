/*
 * Plays a script against a running program from inside the machine's sync() calls. A keyboard poll
 * hands over the keys of the current line; once the program has taken them and any wait is over,
 * further commands run until one needs the program to react. A mouse read can also move the script
 * on, for programs that look only at the mouse while a button is held. Waits and the watchdog
 * count the machine clock's microseconds, and the end of the script is signalled by throwing
 * HostClosed out of sync().
 */
#include "hosts/headless/headless_host.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "hosts/common/notice_line.h"
#include "hosts/common/png_writer.h"
#include "machine/machine.h"
#include "machine/screen_dump.h"
#include "machine/visible_text.h"

namespace kovra::platform {

namespace {

// 440 is written as "440" and 261.626 as "261.63".
std::string frequencyText(double hz) {
  char text[32];
  if (hz == std::floor(hz) && std::fabs(hz) < 1e12) {
    std::snprintf(text, sizeof text, "%.0f", hz);
  } else {
    std::snprintf(text, sizeof text, "%.2f", hz);
  }
  return text;
}

std::string describe(const ScriptCommand& command) {
  return "line " + std::to_string(command.line) + ": " + command.source;
}

}  // namespace

HeadlessHost::HeadlessHost(Script script, const std::filesystem::path& soundLog)
    : script_(std::move(script)) {
  if (!soundLog.empty()) {
    soundLog_.reset(std::fopen(soundLog.c_str(), "wb"));
    if (!soundLog_)
      throw HostAbort(2, "cannot write the sound log " + visibleText(soundLog.string()));
  }
}

// The script is loaded before the other constructor's body runs, so a bad script throws without
// creating or emptying the sound log.
HeadlessHost::HeadlessHost(const HeadlessOptions& options)
    : HeadlessHost(Script::load(options.script), options.soundLog) {
  noticeLog_ = stderr;
}

void HeadlessHost::sync(Machine& machine, SyncReason reason) {
  // Checked before this poll is recorded, so a gap over the limit ends the run even when a
  // keyboard poll closes it.
  checkWatchdog(machine, reason);
  if (reason == SyncReason::MouseRead) runAtMouseWait(machine);
  if (reason != SyncReason::KeyboardPoll) return;
  const int64_t now = machine.clock().elapsedMicros();
  lastPollMicros_ = now;
  mouseReadsSincePoll_ = 0;
  if (closed_) return;

  feedKeys(machine);
  // The next line waits until the program has emptied the buffer, so a screenshot after a `key`
  // line comes after its keys were taken.
  if (keysLeft() || !machine.keyboard().empty()) return;
  typing_.reset();
  if (now < waitUntilMicros_) return;
  if (!runCommands(machine)) {
    // Set before the throw, so that syncs made while the program shuts down run no more script and
    // the watchdog counts from here.
    closed_ = true;
    closedAtMicros_ = now;
    throw HostClosed{};
  }
}

void HeadlessHost::mouseRead(Machine& machine, const MouseState& returned) {
  // A click's button stays down until a read has returned it, so the program cannot miss the press
  // however rarely it looks.
  if (releaseButtons_ == 0 || (returned.buttons & releaseButtons_) == 0) return;
  MouseState released = machine.mouse().rawState();
  released.buttons &= ~releaseButtons_;
  machine.mouse().setState(released);
  releaseButtons_ = 0;
}

void HeadlessHost::tone(const ToneEvent& event) {
  if (!soundLog_) return;
  // A 440 Hz tone at 1.5 seconds lasting a quarter second is logged as "1.500 440 0.2500".
  std::fprintf(soundLog_.get(), "%.3f %s %.4f\n", event.start,
               frequencyText(event.frequency).c_str(), event.duration);
  std::fflush(soundLog_.get());  // complete at every moment, even if the run is stopped
}

void HeadlessHost::runAtMouseWait(Machine& machine) {
  // Reads are counted even with no button held; a keyboard poll sets the count back to 0.
  if (closed_ || ++mouseReadsSincePoll_ < kMouseWaitReads || !buttonsHeld(machine)) return;
  if (keysLeft() || !machine.keyboard().empty()) return;
  if (machine.clock().elapsedMicros() < waitUntilMicros_ || next_ >= script_.commands.size()) {
    return;
  }
  const ScriptCommand& command = script_.commands[next_];
  // Lines of other kinds stay where they are until a keyboard poll.
  if (command.kind != ScriptCommandKind::Mouse && command.kind != ScriptCommandKind::Click &&
      command.kind != ScriptCommandKind::Wait && command.kind != ScriptCommandKind::At) {
    return;
  }
  mouseReadsSincePoll_ = 0;  // each new state is read a while before the next line runs
  run(machine, next_++);
}

bool HeadlessHost::buttonsHeld(Machine& machine) const {
  // A pending click does not count as held, because mouseRead() lets its button go without help
  // from the script.
  return releaseButtons_ == 0 && machine.mouse().rawState().buttons != 0;
}

std::string HeadlessHost::waitingFor(Machine& machine, SyncReason reason) const {
  static const char* const kButtons[] = {"", "the left button", "the right button", "both buttons"};
  switch (reason) {
    case SyncReason::MouseRead:
      if (buttonsHeld(machine)) {
        // The two low bits pick the text: 1 left, 2 right, 3 both.
        return std::string("it was reading only the mouse, ") +
               kButtons[machine.mouse().rawState().buttons & 3] + " held down";
      }
      return "it was reading only the mouse";
    case SyncReason::ClockRead:
      return "it was reading only the clock";
    case SyncReason::SoundWait:
      return "it was waiting for its sounds to end";
    default:
      return "it was busy";
  }
}

void HeadlessHost::notice(const std::string& text) {
  logNotice(noticeLog_, text);
}

void HeadlessHost::checkWatchdog(Machine& machine, SyncReason reason) const {
  const int64_t now = machine.clock().elapsedMicros();
  // Once the script has ended, keyboard polls no longer put off the limit; it runs from the moment
  // of closing.
  if (closed_) {
    if (now - closedAtMicros_ > kWatchdogMicros) {
      throw HostAbort(3, "the program did not end after the script was used up");
    }
    return;
  }
  if (now - lastPollMicros_ > kWatchdogMicros) {
    throw HostAbort(3, "the program has not polled the keyboard for 10 minutes of virtual time (" +
                           waitingFor(machine, reason) + "); pending script " +
                           pendingLine(machine));
  }
}

// The keys go from the script line into the BIOS buffer as it has room, so that a long line
// never becomes a long queue of its own.
void HeadlessHost::feedKeys(Machine& machine) {
  if (!typing_) return;
  Keyboard& keyboard = machine.keyboard();
  const ScriptCommand& command = script_.commands[*typing_];
  while (nextKey_ < command.keyCount() && keyboard.pending() < Keyboard::kBufferSize) {
    const ScriptKey key = command.keyAt(nextKey_++);
    // Whatever a `shift` line held when this line began is added to each of its keys, including
    // those fed at later polls.
    keyboard.press(KeyPress{key.code, uint8_t(key.heldBits | typingHeld_)});
  }
}

bool HeadlessHost::keysLeft() const {
  // Keys already in the BIOS buffer are not counted, so callers that need them taken test the
  // keyboard as well.
  return typing_ && nextKey_ < script_.commands[*typing_].keyCount();
}

bool HeadlessHost::runCommands(Machine& machine) {
  while (next_ < script_.commands.size()) {
    // Commands that need no reaction, such as `shift` and `shot`, run one after another within the
    // same poll.
    if (run(machine, next_++)) return true;
  }
  return false;
}

bool HeadlessHost::run(Machine& machine, size_t index) {
  const ScriptCommand& command = script_.commands[index];
  Keyboard& keyboard = machine.keyboard();
  const ModeGeometry& screen = machine.screen().geometry();
  switch (command.kind) {
    case ScriptCommandKind::Keys:
    case ScriptCommandKind::Type:
      typing_ = index;
      nextKey_ = 0;
      typingHeld_ = keyboard.held();
      // Fed at once, so the poll that reached this line already finds a key.
      feedKeys(machine);
      return true;
    case ScriptCommandKind::Shift: {
      const uint8_t others = keyboard.held() & ~keyflags::kLeftShift;
      keyboard.setHeld(command.shiftDown ? others | keyflags::kLeftShift : others);
      return false;
    }
    case ScriptCommandKind::Mouse:
    case ScriptCommandKind::Click:
      // Positions outside the current mode are pulled to its edge: on a screen 640 wide, x 700
      // becomes 639.
      machine.mouse().setState({command.buttons, std::clamp(command.x, 0, screen.width - 1),
                                std::clamp(command.y, 0, screen.height - 1)});
      // A `mouse` line also cancels the release of an earlier click, so the button it sets stays
      // down.
      releaseButtons_ = command.kind == ScriptCommandKind::Click ? command.buttons : 0;
      return true;
    case ScriptCommandKind::Wait:
      waitUntilMicros_ =
          machine.clock().elapsedMicros() + int64_t(std::llround(command.seconds * 1e6));
      return true;
    case ScriptCommandKind::At:
      // Counted from the start of the clock, not from now; a moment already past lets the script
      // go on at the next poll.
      waitUntilMicros_ = int64_t(std::llround(command.seconds * 1e6));
      return true;
    case ScriptCommandKind::Shot: {
      std::string error;
      if (!writeScreenPng(machine.screen(), command.file, error)) {
        throw HostAbort(1, "cannot write " + visibleText(command.file) + " (" + describe(command) +
                               ")" + (error.empty() ? "" : ": " + visibleText(error)));
      }
      return false;
    }
    case ScriptCommandKind::Text:
      writeFile(command, textDump(machine.screen()));
      return false;
    case ScriptCommandKind::Attrs:
      writeFile(command, attrsDump(machine.screen()));
      return false;
  }
  return false;
}

void HeadlessHost::writeFile(const ScriptCommand& command, const std::string& bytes) const {
  std::ofstream out(command.file, std::ios::binary);
  out << bytes;
  // Closed before the test, because a full disk may show only when the buffered bytes are flushed.
  out.close();
  if (!out)
    throw HostAbort(1,
                    "cannot write " + visibleText(command.file) + " (" + describe(command) + ")");
}

std::string HeadlessHost::pendingLine(Machine& machine) const {
  const bool keysWaiting = keysLeft() || !machine.keyboard().empty();
  // A line whose keys are still waiting is named before the next one, since it is what holds the
  // script up.
  if (typing_ && keysWaiting) return describe(script_.commands[*typing_]) + " (keys not taken)";
  if (next_ < script_.commands.size()) return describe(script_.commands[next_]);
  return "end (the script was used up)";
}

}  // namespace kovra::platform
