// Reads the next key or mouse action on the button screens and names it (KeyName).
#pragma once

#include <string>

namespace kovra {

struct Program;

// Seconds without an event before the heart monitor takes over the screen.
inline constexpr double kIdleSeconds = 60.0;
// The pulsing colour steps at most this often.
inline constexpr double kPulseSeconds = 0.15;

// What pulses while the reader waits.
enum class Pulse {
  None = 0,
  FileList = 1,  // attribute 9 pulses yellow: the selected file
  ExitSign = 2,  // attribute 11 pulses red: the highlighted Exit sign
};

// After a minute without input the heart monitor runs, MenuScreenState becomes AfterMonitor and
// the previous call's name is returned again.
std::string ReadInputEvent(Program& program, Pulse pulse);

// The name of a key string alone ("" for an unlisted extended key); `mouseName` is the mouse
// event seen in the same pass, which a key replaces whenever one of the key rules applies.
std::string KeyNameOf(const std::string& key, const std::string& mouseName = "");

}  // namespace kovra
