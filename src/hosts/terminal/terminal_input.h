// What a text terminal sends, turned into BIOS keys and mouse reports: the escape sequences of
// xterm, VT220 and the Linux console, control characters, UTF-8 text and SGR mouse reports. Pure:
// bytes and the time they came in, events out, so every sequence can be tested from a table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "machine/keyboard.h"

namespace kovra::platform {

// The mouse as a terminal reports it: the cell under the pointer (1-based) and the buttons held
// (1 left, 2 right, 3 both).
struct TerminalMouse {
  int col = 1, row = 1;
  int buttons = 0;
  bool operator==(const TerminalMouse&) const = default;
};

using TerminalEvent = std::variant<KeyPress, TerminalMouse>;

class TerminalInput {
 public:
  // An ESC with nothing after it for this long was the Esc key, not the start of a sequence.
  static constexpr int64_t kEscapeTimeoutMicros = 50'000;
  // A sequence longer than this is noise and is dropped.
  static constexpr size_t kLongestSequence = 64;
  // At most this many decoded events wait to be taken; what is typed past them is dropped, as a
  // full type-ahead buffer drops keys, so a flood costs time and never memory.
  static constexpr size_t kMaxEvents = 4096;

  // `cp437`: the terminal sends code page 437 bytes (a board's caller), not UTF-8.
  explicit TerminalInput(bool cp437 = false) : cp437_(cp437) {}

  // Bytes that arrived at `nowMicros` (any clock, as long as expire() uses the same one).
  void feed(std::string_view bytes, int64_t nowMicros);
  // Ends what is still pending (a lone ESC becomes the Esc key) once nothing more came in for
  // the timeout.
  void expire(int64_t nowMicros);
  // When expire() will act, if anything is pending.
  std::optional<int64_t> deadline() const;
  // The events decoded so far (at most kMaxEvents), oldest first; the list is emptied.
  std::vector<TerminalEvent> take();

 private:
  struct Decoded {
    size_t length = 0;  // bytes used; 0: the sequence is not complete yet
    std::optional<TerminalEvent> event;
  };

  void decodePending(bool final);
  Decoded decode(std::string_view bytes, bool final);
  Decoded decodeEscape(std::string_view bytes, bool final);
  Decoded decodeCsi(std::string_view bytes, size_t start, bool alt);
  Decoded decodeSs3(std::string_view bytes, size_t start, bool alt);
  Decoded decodeSgrMouse(std::string_view bytes, size_t start);
  Decoded decodeX10Mouse(std::string_view bytes, size_t start);
  Decoded decodeText(std::string_view bytes, bool final);
  TerminalMouse mouseReport(int code, int col, int row, bool release);

  bool cp437_;
  std::string pending_;
  int64_t lastByteMicros_ = 0;
  bool afterCarriageReturn_ = false;  // a line feed or NUL right after a CR belongs to it
  int buttons_ = 0;
  std::vector<TerminalEvent> events_;
};

}  // namespace kovra::platform
