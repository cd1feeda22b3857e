// The headless host's input script: one command a line, parsed in full before the run starts so
// that a typing mistake stops the run at once instead of halfway through.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kovra::platform {

// One key of a `key` or `type` command: its code (one character, or character 0 and the scan
// code) and the Shift/Ctrl/Alt bits the key itself holds (Ctrl+X, Alt+X, capitals).
struct ScriptKey {
  std::string code;
  uint8_t heldBits = 0;
  bool operator==(const ScriptKey&) const = default;
};

enum class ScriptCommandKind { Keys, Shift, Mouse, Click, Wait, Shot, Text, Attrs };

struct ScriptCommand {
  ScriptCommandKind kind = ScriptCommandKind::Keys;
  int line = 0;                 // 1-based line number in the script
  std::string source;           // the line as written, for messages
  std::vector<ScriptKey> keys;  // Keys
  bool shiftDown = false;       // Shift
  int x = 0, y = 0;             // Mouse, Click (clamped to the screen when carried out)
  int buttons = 0;              // Mouse, Click: 1 left, 2 right, 3 both
  double seconds = 0;           // Wait
  std::string file;             // Shot, Text, Attrs
};

// A script line that cannot be carried out: names the line number and the line.
struct ScriptError : std::runtime_error {
  ScriptError(int line, const std::string& problem, const std::string& source);
  int line;
};

// The key a `key` NAME stands for; throws std::invalid_argument for an unknown name.
ScriptKey parseKeyName(std::string_view name);
// The keys `type` presses for UTF-8 text, with Shift where a US keyboard needs it; throws
// std::invalid_argument for a character that has no code page 437 form.
std::vector<ScriptKey> typedKeys(std::string_view utf8);

struct Script {
  std::vector<ScriptCommand> commands;

  // Throws ScriptError for the first bad line.
  static Script parse(std::string_view text);
  // Throws ScriptError (line 0) when the file cannot be read.
  static Script load(const std::filesystem::path& file);
};

}  // namespace kovra::platform
