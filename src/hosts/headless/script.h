// The headless host's input script: one command a line, parsed in full before the run starts so
// that a typing mistake stops the run at once instead of halfway through.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "machine/clock.h"

namespace kovra::platform {

// One key of a `key` or `type` command: its code (one character, or character 0 and the scan
// code) and the Shift/Ctrl/Alt bits the key itself holds (Ctrl+X, Alt+X, capitals).
struct ScriptKey {
  std::string code;
  uint8_t heldBits = 0;
  bool operator==(const ScriptKey&) const = default;
};

enum class ScriptCommandKind { Keys, Type, Shift, Mouse, Click, Wait, At, Shot, Text, Attrs };

struct ScriptCommand {
  ScriptCommandKind kind = ScriptCommandKind::Keys;
  int line = 0;                 // 1-based line number in the script
  std::string source;           // the line as messages quote it (made visible, cut when long)
  std::vector<ScriptKey> keys;  // Keys
  std::string typed;            // Type: code page 437 bytes, a key each (a byte a character)
  bool shiftDown = false;       // Shift
  int x = 0, y = 0;             // Mouse, Click (clamped to the screen when carried out)
  int buttons = 0;              // Mouse, Click: 1 left, 2 right, 3 both
  double seconds = 0;           // Wait: for how long; At: since the start of the run
  std::string file;             // Shot, Text, Attrs

  // The keys a Keys or Type command presses, one by one.
  size_t keyCount() const { return kind == ScriptCommandKind::Type ? typed.size() : keys.size(); }
  ScriptKey keyAt(size_t index) const;
};

// One bad line: its number and what is wrong with it.
struct ScriptProblem {
  int line = 0;
  std::string problem;
  std::string source;        // the line, its control bytes made visible
  std::string text() const;  // "line N: problem: source"
};

// A script that cannot be carried out: its first 100 bad lines, each named by its number and
// quoted, then (line 0) how many more there are.
struct ScriptError : std::runtime_error {
  ScriptError(int line, const std::string& problem, const std::string& source);
  explicit ScriptError(std::vector<ScriptProblem> problems);
  int line;  // the first bad line (0: the script could not be read)
  std::vector<ScriptProblem> problems;
};

// The key a `key` NAME stands for; throws std::invalid_argument for an unknown name, naming the
// nearest valid name when one is close.
ScriptKey parseKeyName(std::string_view name);
// The `key` NAME of a key as a host delivers it (Ctrl and Alt from its held bits), if it has one.
std::optional<std::string> scriptKeyName(const std::string& code, uint8_t heldBits);
// Whether `type` presses this code page 437 character with Shift held (capitals, shifted symbols).
bool typedWithShift(uint8_t cp437);
// The keys `type` presses for UTF-8 text, with Shift where a US keyboard needs it; throws
// std::invalid_argument for a character that has no code page 437 form.
std::vector<ScriptKey> typedKeys(std::string_view utf8);

struct Script {
  std::vector<ScriptCommand> commands;
  std::optional<CivilTime> start;  // `clock`: where the emulated clock starts

  // Throws ScriptError naming the bad lines.
  static Script parse(std::string_view text);
  // Throws ScriptError (line 0) when the file cannot be read.
  static Script load(const std::filesystem::path& file);
};

}  // namespace kovra::platform
