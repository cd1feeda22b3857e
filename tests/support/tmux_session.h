// A real terminal for the end-to-end tests: a tmux server of its own (its socket in the test's
// directory) running one command in a detached session; keys are typed with send-keys and the
// screen is read back with capture-pane.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kovra::testing {

class TmuxSession {
 public:
  // tmux is installed.
  static bool Available();

  // Runs `command` through sh in `dir`, in a terminal of cols x rows.
  TmuxSession(const std::filesystem::path& dir, const std::string& command, int cols, int rows);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // send-keys with tmux key names ("Enter", "Escape", "Down", "F1", "C-g").
  void Keys(const std::vector<std::string>& names);
  // Bytes typed as they are (text, or a mouse report).
  void Type(const std::string& bytes);
  // The screen's rows, each padded with blanks to the terminal's width.
  std::vector<std::u32string> Screen();
  // The screen with its colours: each row as tmux writes it, with the SGR sequences that set
  // them (capture-pane -e).
  std::string ScreenWithColours();
  // A tmux format evaluated for the pane ("#{alternate_on}").
  std::string Format(const std::string& format);
  void Resize(int cols, int rows);

  // Polls the screen until `ready` holds; false when `seconds` passed first.
  bool WaitFor(const std::function<bool(const std::vector<std::u32string>&)>& ready,
               double seconds = 20);
  // Until this text shows on the screen anywhere.
  bool WaitForText(const std::string& utf8, double seconds = 20);

 private:
  std::string Tmux(const std::vector<std::string>& args, bool output = true);

  std::filesystem::path socket_;
  int cols_;
};

}  // namespace kovra::testing
