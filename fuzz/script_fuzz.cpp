// The headless script reader on any text: a script either parses or is refused with a
// ScriptError naming a line of the text; nothing else may escape, and what parses holds only
// commands that can be carried out.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "hosts/headless/script.h"

// The text is parsed once, and either its commands or its error are checked against the line count
// taken here. An exception other than ScriptError is not caught, so it ends the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kovra::platform;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Counting starts at 1 because the last line may have no line feed: "a\nb" holds one line feed
  // but two lines.
  int lines = 1;
  for (char c : text) lines += c == '\n';
  try {
    const Script script = Script::parse(text);
    int lastLine = 0;
    for (const ScriptCommand& command : script.commands) {
      // Strictly greater: no line may yield two commands, and they keep the order of the text.
      FUZZ_EXPECT(command.line > lastLine && command.line <= lines);
      lastLine = command.line;
      switch (command.kind) {
        case ScriptCommandKind::Keys:
          FUZZ_EXPECT(!command.keys.empty());
          for (const ScriptKey& key : command.keys) {
            // Either one byte, or a zero byte and a second one for an extended key.
            FUZZ_EXPECT(key.code.size() == 1 || (key.code.size() == 2 && key.code[0] == '\0'));
          }
          break;
        case ScriptCommandKind::Type:
          FUZZ_EXPECT(!command.typed.empty());
          for (size_t i = 0; i < command.keyCount(); ++i) {
            FUZZ_EXPECT(command.keyAt(i).code.size() == 1);
          }
          break;
        case ScriptCommandKind::Mouse:
        case ScriptCommandKind::Click:
          FUZZ_EXPECT(command.buttons >= 0 && command.buttons <= 3);
          break;
        case ScriptCommandKind::Wait:
        case ScriptCommandKind::At:
          FUZZ_EXPECT(std::isfinite(command.seconds) && command.seconds >= 0);
          break;
        case ScriptCommandKind::Shot:
        case ScriptCommandKind::Text:
        case ScriptCommandKind::Attrs:
          FUZZ_EXPECT(!command.file.empty());
          break;
        case ScriptCommandKind::Shift:
          break;
      }
    }
  } catch (const ScriptError& refused) {
    FUZZ_EXPECT(refused.line >= 1 && refused.line <= lines);
    for (const ScriptProblem& problem : refused.problems) {
      // The error names the earliest line, so no listed problem may come before it.
      FUZZ_EXPECT(problem.line >= refused.line && problem.line <= lines);
      // Without the cast, a byte such as 0xE9 would be negative where char is signed and fail the
      // first test.
      for (char c : problem.source) FUZZ_EXPECT(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
    }
  }
  return 0;
}
