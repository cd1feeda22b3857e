#include "hosts/terminal/terminal_host.h"

#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "hosts/common/notice_line.h"
#include "hosts/headless/session_recorder.h"
#include "machine/machine.h"

namespace kovra::platform {

namespace {

// The Linux console and its like print an operating-system command instead of taking it.
bool takesTitles(const char* term) {
  const std::string_view name = term ? term : "";
  return !name.empty() && name != "dumb" && !name.starts_with("linux") && !name.starts_with("vt");
}

bool sameFile(int a, int b) {
  struct stat sa, sb;
  return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// The input is checked first: with standard input closed, the audio device would take its
// descriptor number and be read as the keyboard. Said before the terminal is taken over, a
// missing device's line stays readable on the main screen.
std::unique_ptr<SoundOut> checkInputThenOpenSound(const TerminalOptions& options) {
  TerminalSession::requireInput(options.inFd);
  if (options.mute || !options.openSound) return nullptr;
  return options.openSound();
}

}  // namespace

TerminalHost::TerminalHost(const TerminalOptions& options)
    : audio_(checkInputThenOpenSound(options)),
      session_(options.inFd, options.outFd, options.mouse, options.telnet),
      picture_(options.colours.value_or(colourDepthFor(std::getenv("COLORTERM"))), options.charset),
      input_(options.charset == Charset::Cp437),
      line_(options.baud),
      mouseReports_(options.mouse),
      assumedRows_(options.assumedRows),
      titles_(takesTitles(std::getenv("TERM"))),
      stderrOnPicture_(isatty(STDERR_FILENO) || sameFile(STDERR_FILENO, options.outFd)),
      callerOnStdout_(sameFile(STDOUT_FILENO, options.outFd)),
      stallMicros_(options.stallMicros),
      recorder_(options.recorder),
      timeLimitMicros_(options.timeLimitMicros),
      startMicros_(realMicros()) {
  size_ = session_.size();
  showTitle("");
  // The host's timed wakes (a picture's moment, the end of a rest) may come a little late, so
  // that the kernel can serve many sessions' wakes with one timer interrupt; input wakes it at
  // once whatever the slack.
  prctl(PR_SET_TIMERSLACK, kTimerSlackNanos, 0, 0, 0);
}

TerminalHost::~TerminalHost() = default;

TerminalSize TerminalHost::neededFor(const Screen& screen) {
  return {screen.geometry().cols, std::min(screen.geometry().rows, kFewestRows)};
}

int64_t TerminalHost::realMicros() const {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// Called at every poll, so it does next to nothing unless input is due for a look, the program
// must wait for real time, or a picture is due.
void TerminalHost::sync(Machine& machine, SyncReason reason) {
  // Asking an empty keyboard, the program is done with every key it was given.
  if (reason == SyncReason::KeyboardPoll && keys_.empty() && machine.keyboard().empty()) {
    keysUnanswered_ = false;
  }
  handleSignals();
  if (reason == SyncReason::KeyboardPoll) pointer_.noteKeyboardPoll();
  if (pacing_.inputLookDue(realMicros())) {
    readInput(machine);
  } else {
    feedKeys(machine);
  }
  pacing_.keepPace(machine, *this);
  if (!hangUp_ && !roomFor(machine.screen())) waitForRoom(machine);
  pacing_.presentIfDue(machine, *this);
  lastSyncSeconds_ = machine.clock().elapsedSeconds();
  if (cutOffPending() && lastKeysTaken(machine)) {
    hangUpThrown_ = true;
    throw *hangUp_;
  }
}

// Every key that reached the line before the run was cut off counts as typed: what still waits
// in the line is read, and the cut-off waits until the program, done with those keys, asks the
// keyboard for another (for a moment at most; nothing sleeps meanwhile).
bool TerminalHost::lastKeysTaken(Machine& machine) {
  if (!cutOffSince_) {
    cutOffSince_ = realMicros();
    const int64_t now = *cutOffSince_;
    if (!hungUp_) input_.feed(session_.readRemaining(), now);
    input_.expire(now + TerminalInput::kEscapeTimeoutMicros);  // a lone ESC was the Esc key
    for (const TerminalEvent& event : input_.take()) deliver(machine, event);
  }
  feedKeys(machine);
  return !keysUnanswered_ || realMicros() - *cutOffSince_ >= kLastKeysMicros;
}

void TerminalHost::mouseRead(Machine& machine, const MouseState& /*returned*/) {
  pointer_.noteRead(machine.clock().elapsedMicros());
  feedMouse(machine);
}

void TerminalHost::tone(const ToneEvent& event) {
  // A tone no speaker plays shows nowhere, and needs no pacing.
  if (!audio_) return;
  pacing_.noteSound();
  audio_->play(event, lastSyncSeconds_);
}

void TerminalHost::notice(const std::string& text) {
  showTitle(text);
  if (!stderrOnPicture_) logNotice(stderr, text);
}

void TerminalHost::showTitle(std::string_view text) {
  if (!titles_ || hungUp_) return;
  if (!session_.write("\x1b]2;" + titleWithNotice(text) + "\x07")) lostTerminal();
}

// --- signals and input ---------------------------------------------------------------------

void TerminalHost::handleSignals() {
  const SessionSignals signals = session_.takeSignals();
  if (signals.redraw) {
    size_ = session_.size();
    tooSmallShown_ = false;
    picture_.invalidate();
    pacing_.presentSoon();
  }
  if (signals.end) cutOff(hangUpBySignal(signals.end));
}

// A board's caller whose time is up leaves as on a hang-up: what was typed is saved and the exit
// notice shows, while the line is still there to show it.
void TerminalHost::checkTimeLeft(int64_t nowMicros) {
  if (timeLimitMicros_ > 0 && nowMicros - startMicros_ >= timeLimitMicros_) {
    cutOff({0, "the caller's time on the board ran out"});
  }
}

void TerminalHost::cutOff(HostHangUp hangUp) {
  if (!hangUp_) hangUp_ = std::move(hangUp);
}

// Once the terminal has hung up the run is cut off already; otherwise the time left is checked
// with the moment the input was read, one reading of the clock for both.
void TerminalHost::readInput(Machine& machine) {
  if (hungUp_) return;
  const auto bytes = session_.readAvailable();
  const int64_t now = realMicros();
  checkTimeLeft(now);
  if (!bytes) {
    hungUp_ = true;
    cutOff({1, "the terminal hung up"});
    return;
  }
  input_.feed(*bytes, now);
  input_.expire(now);
  for (const TerminalEvent& event : input_.take()) {
    pacing_.noteInput();
    deliver(machine, event);
  }
  feedKeys(machine);
  feedMouse(machine);
}

void TerminalHost::deliver(Machine& machine, const TerminalEvent& event) {
  if (const auto* key = std::get_if<KeyPress>(&event)) {
    if (keys_.size() < kMaxWaitingKeys) keys_.push_back(*key);
    return;
  }
  if (!mouseReports_) return;
  // The pixel at the centre of the cell under the pointer.
  const auto& report = std::get<TerminalMouse>(event);
  const ModeGeometry& g = machine.screen().geometry();
  const int row = picture_.screenRowOf(report.row);
  pointer_.report({report.buttons,
                   std::clamp((report.col - 1) * g.cellW + g.cellW / 2, 0, g.width - 1),
                   std::clamp((row - 1) * g.cellH + g.cellH / 2, 0, g.height - 1)});
}

void TerminalHost::feedKeys(Machine& machine) {
  Keyboard& keyboard = machine.keyboard();
  while (!keys_.empty() && keyboard.pending() < Keyboard::kBufferSize) {
    keyboard.press(keys_.front());
    keysUnanswered_ = true;
    if (recorder_) recorder_->key(machine, keys_.front());
    keys_.pop_front();
  }
}

// A click whose press and release came in one burst still lasts long enough to be seen, and one
// reported without a move before it (many terminals report no motion) is a click all the same.
void TerminalHost::feedMouse(Machine& machine) {
  const auto state = pointer_.due(machine.clock().elapsedMicros());
  if (!state) return;
  machine.mouse().setState(*state);
  if (recorder_) recorder_->mouse(machine, *state);
}

// --- time ----------------------------------------------------------------------------------

void TerminalHost::waitForInput(Machine& machine, int64_t micros) {
  session_.wait(micros);
  pacing_.catchUp(machine, *this);
  handleSignals();
  readInput(machine);
}

bool TerminalHost::inputWaiting(const Machine& machine) const {
  return !keys_.empty() || !machine.keyboard().empty() || pointer_.waiting();
}

// --- picture -------------------------------------------------------------------------------

bool TerminalHost::roomFor(const Screen& screen) const {
  if (!size_) return true;  // a line that cannot tell its size is taken to be large enough
  const TerminalSize needed = neededFor(screen);
  return size_->cols >= needed.cols && size_->rows >= needed.rows;
}

// The program waits while the terminal is too small for its screen, and goes on, with the whole
// picture drawn anew, once it has been made large enough. The input is read meanwhile: it tells
// of a window that grew (NAWS), of the end of the line, and the keys typed wait for the program;
// a cut-off (a hang-up, a signal, the time limit) ends the wait.
void TerminalHost::waitForRoom(Machine& machine) {
  while (!roomFor(machine.screen()) && !hangUp_ && !hungUp_) {
    showTooSmall(machine.screen());
    session_.wait(kRoomLookMicros);
    handleSignals();
    readInput(machine);
  }
  picture_.invalidate();
  pacing_.presentSoon();
}

void TerminalHost::showTooSmall(const Screen& screen) {
  if (tooSmallShown_ || hungUp_) return;
  tooSmallShown_ = true;
  const TerminalSize needed = neededFor(screen);
  const std::string text = "\x1b[0m\x1b[2J\x1b[HKoVRA needs a terminal of at least\r\n" +
                           std::to_string(needed.cols) + " x " + std::to_string(needed.rows) +
                           " characters; this one is\r\n" + std::to_string(size_->cols) + " x " +
                           std::to_string(size_->rows) + ". Please make it larger.";
  if (!session_.write(text)) lostTerminal();
  picture_.invalidate();
}

void TerminalHost::lostTerminal() {
  hungUp_ = true;
  cutOff({1, "the terminal hung up"});
}

// A new picture is drawn only once the terminal has taken the last one, so what waits to go out
// is never more than a picture; a terminal that takes nothing for long has stopped reading.
bool TerminalHost::outputCaughtUp() {
  if (!session_.flushOutput()) lostTerminal();
  if (!session_.outputWaiting()) return true;
  if (session_.stalledMicros() > stallMicros_) cutOff({1, "the terminal stopped reading"});
  return false;
}

// A picture waits while the terminal has not taken the last one, or a slow line has not carried
// it yet: then the picture that goes is the latest, not each one in between.
bool TerminalHost::frameWanted(Machine& machine) {
  pictureWaitsForLine_ = false;
  if (session_.outputWaiting() && !outputCaughtUp()) return false;
  if (!picture_.pending(machine.screen())) return false;
  pictureWaitsForLine_ = line_.paced() && !line_.drained(realMicros());
  return !pictureWaitsForLine_;
}

// The input's deadline, the moment a slow line will have carried the last picture, and until
// the run is cut off the moments the caller's time runs out and a terminal that takes nothing
// has stalled for too long: a rest through a quiet wait ends at each.
std::optional<int64_t> TerminalHost::inputDeadline() const {
  std::optional<int64_t> deadline = input_.deadline();
  const auto soonest = [&deadline](int64_t moment) {
    deadline = std::min(deadline.value_or(moment), moment);
  };
  if (pictureWaitsForLine_) soonest(line_.drainedAt());
  if (hangUp_) return deadline;
  if (timeLimitMicros_ > 0) soonest(startMicros_ + timeLimitMicros_);
  if (session_.outputWaiting()) soonest(realMicros() - session_.stalledMicros() + stallMicros_ + 1);
  return deadline;
}

bool TerminalHost::showFrame(Machine& machine) {
  return drawPicture(machine);
}

void TerminalHost::present(Machine& machine) {
  if (!hungUp_) session_.drainFor(TerminalSession::kFinalDrainMicros);
  drawPicture(machine);
  // The shell leaves the last text screen on standard output; a door's caller is elsewhere.
  if (!callerOnStdout_) session_.leaveBehind(picture_.consoleLines(machine.screen()));
}

// True when the picture changed what the terminal shows.
bool TerminalHost::drawPicture(Machine& machine) {
  if (hungUp_ || !outputCaughtUp()) return false;
  if (!roomFor(machine.screen())) {
    showTooSmall(machine.screen());
    return false;
  }
  const int rows = size_              ? size_->rows
                   : assumedRows_ > 0 ? assumedRows_
                                      : TerminalPicture::kAllRows;
  const std::string& bytes = picture_.draw(machine.screen(), rows);
  if (bytes.empty()) return false;
  if (!session_.write(bytes)) lostTerminal();
  if (line_.paced()) line_.sent(bytes.size(), realMicros());
  return true;
}

}  // namespace kovra::platform
