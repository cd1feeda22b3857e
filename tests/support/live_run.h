// The real binary driven by the test itself, with nothing in between: on a new pseudo-terminal
// (the terminal host), or as a board's door whose caller's TCP connection over 127.0.0.1 is on
// descriptor 5 while the test holds the other end. The test reads what the program sends, types,
// resizes, signals and hangs up, and learns the exit status and the peak memory.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_dir.h"

namespace kovra::testing {

class LiveRun {
 public:
  static constexpr int kDoorLine = 5;

  // `kovra <args>` (--terminal, or --door on a local line) in `dir` on a pseudo-terminal of
  // cols x rows; standard error goes to err.txt there.
  static std::unique_ptr<LiveRun> OnPty(const TempDir& dir, const std::vector<std::string>& args,
                                        int cols, int rows);
  // `kovra --door door32.sys <args>` in `dir`, with `dropFile` written as door32.sys; the
  // caller's connection on descriptor kDoorLine, standard error to err.txt.
  static std::unique_ptr<LiveRun> AsDoor(const TempDir& dir, const std::string& dropFile,
                                         const std::vector<std::string>& args);
  // The same with `lineFd` (a pipe, a file, any descriptor) as the caller's line, which the test
  // holds no end of.
  static std::unique_ptr<LiveRun> AsDoorOn(const TempDir& dir, const std::string& dropFile,
                                           const std::vector<std::string>& args, int lineFd);
  // The caller's side of a telnet start: the door's options agreed and a window of cols x rows
  // reported by NAWS.
  static std::string TelnetHello(int cols, int rows);
  // A DOOR32.SYS for a telnet caller on kDoorLine with this many minutes left, no names given.
  static std::string TelnetDropFile(int minutesLeft = 30);

  ~LiveRun();
  LiveRun(const LiveRun&) = delete;
  LiveRun& operator=(const LiveRun&) = delete;

  // Reads what the program sends until the output holds `text` (as bytes); false when `seconds`
  // passed first or the line closed.
  bool ReadUntil(std::string_view text, double seconds = 20);
  // Sends all of `bytes`, reading the program's output meanwhile so that neither side waits on
  // the other; false when the line closed first. At most the last 1 MiB of output is kept.
  bool Send(std::string_view bytes);
  // Sends `pattern` repeated until `total` bytes went out; false when the line closed first.
  bool Flood(std::string_view pattern, size_t total);
  // From the disclaimer into the Coder form, its Handle field ready for typing; the output seen
  // so far is forgotten. False when a screen did not come.
  bool OpenCoderForm();
  // The pseudo-terminal's new size (the program gets SIGWINCH).
  void Resize(int cols, int rows);
  void Signal(int signal);
  // Closes the test's end of the line: the pseudo-terminal's master, or the caller's socket.
  void HangUp();
  // The exit status once the program has ended (128 + the signal that killed it); nullopt when
  // it is still running after `seconds`.
  std::optional<int> ExitStatus(double seconds = 20);
  // The program's peak resident memory in KiB: from /proc while it runs, from wait4 after.
  long PeakKilobytes() const;

  const std::string& output() const { return output_; }
  // Forgets the output read so far, so that ReadUntil looks only at what comes next.
  void Forget() { output_.clear(); }
  pid_t pid() const { return pid_; }

 private:
  LiveRun(pid_t pid, int line) : pid_(pid), line_(line) {}
  bool readSome(int timeoutMillis);

  pid_t pid_ = -1;
  int line_ = -1;
  std::optional<int> status_;
  long peakKilobytes_ = 0;
  std::string output_;
};

// The bytes of the first .APP file in `dir` ("" when there is none).
std::string SavedApplication(const std::filesystem::path& dir);

}  // namespace kovra::testing
