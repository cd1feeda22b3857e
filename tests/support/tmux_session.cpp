/*
 * Drives tmux by running its command-line client once for each request, all through Tmux, which
 * forks, executes and returns what the client printed. The constructor's request starts the server
 * and the destructor's stops it; between them the socket path ties each call to the same server.
 * Screen turns a capture into rows of code points, and the waiting methods poll it.
 */
#include "support/tmux_session.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "machine/text_codec.h"

namespace kovra::testing {

bool TmuxSession::Available() {
  return std::system("command -v tmux >/dev/null 2>&1") == 0;
}

TmuxSession::TmuxSession(const std::filesystem::path& dir, const std::string& command, int cols,
                         int rows)
    : socket_(dir / "tmux.sock"), cols_(cols) {
  Tmux({"new-session", "-d", "-x", std::to_string(cols), "-y", std::to_string(rows), "-c",
        dir.string(), command},
       false);
}

TmuxSession::~TmuxSession() {
  Tmux({"kill-server"});
}

// The server forks from the client that starts it and keeps that client's output open: a command
// that may start one must not have its output read, or the reading would never end.
std::string TmuxSession::Tmux(const std::vector<std::string>& args, bool output) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(output ? out[1] : quiet, STDOUT_FILENO);
    // Error text is dropped in either mode, so it never mixes with a captured screen.
    dup2(quiet, STDERR_FILENO);
    close(out[0]);
    close(out[1]);
    // The socket keeps this server apart from one the user may be running, and the empty
    // configuration file keeps personal settings out of the tests. -u makes tmux treat the
    // terminal as UTF-8.
    std::vector<std::string> all = {"tmux", "-u", "-S", socket_.string(), "-f", "/dev/null"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execvp("tmux", argv.data());
    _exit(127);
  }
  // The parent must close its own write end, or the read below would never see the end of the
  // output.
  close(out[1]);
  std::string text;
  char buffer[4096];
  // Reads to the end before waiting: a client with more output than the pipe holds would otherwise
  // block on writing while the parent waited for it to exit.
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return text;
}

void TmuxSession::Keys(const std::vector<std::string>& names) {
  std::vector<std::string> args = {"send-keys"};
  args.insert(args.end(), names.begin(), names.end());
  Tmux(args);
}

void TmuxSession::Type(const std::string& bytes) {
  // With -l the text is sent literally, so typing "Enter" gives five letters and not the key.
  Tmux({"send-keys", "-l", bytes});
}

std::vector<std::u32string> TmuxSession::Screen() {
  std::vector<std::u32string> rows;
  std::istringstream lines(Tmux({"capture-pane", "-p"}));
  for (std::string line; std::getline(lines, line);) {
    std::u32string row = platform::decodeUtf8(line);
    // tmux leaves off trailing blanks, so short rows are filled up to let callers index any
    // column.
    if (row.size() < size_t(cols_)) row.resize(size_t(cols_), U' ');
    rows.push_back(row);
  }
  return rows;
}

std::string TmuxSession::ScreenWithColours() {
  return Tmux({"capture-pane", "-p", "-e"});
}

std::string TmuxSession::Format(const std::string& format) {
  std::string value = Tmux({"display-message", "-p", format});
  while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
  return value;
}

void TmuxSession::Resize(int cols, int rows) {
  // Screen pads to this width, so it has to change along with the window.
  cols_ = cols;
  Tmux({"resize-window", "-x", std::to_string(cols), "-y", std::to_string(rows)});
}

bool TmuxSession::WaitFor(const std::function<bool(const std::vector<std::u32string>&)>& ready,
                          double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    // The screen is tested before the clock, so even a wait of zero seconds looks once.
    if (ready(Screen())) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

bool TmuxSession::WaitForText(const std::string& utf8, double seconds) {
  // Compared as code points within one row; text that continues on the next row is not found.
  const std::u32string text = platform::decodeUtf8(utf8);
  return WaitFor(
      [&](const std::vector<std::u32string>& rows) {
        for (const auto& row : rows) {
          if (row.find(text) != std::u32string::npos) return true;
        }
        return false;
      },
      seconds);
}

}  // namespace kovra::testing
