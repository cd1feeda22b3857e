// The terminal host's input decoder on any bytes, arriving in bursts with pauses between them as
// a terminal, an SSH link or a bulletin board's line delivers them. Nothing may crash; whatever
// is pending turns into keys once the line is quiet; every key is one the BIOS buffer can hold and
// every mouse report lies on the screen's cells. A short burst must decode to the same keys
// whether it came in one read or a byte at a time (a CR and its LF belong together only within
// one read, so bursts holding a CR are left out of that comparison).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "fuzz_check.h"
#include "hosts/terminal/terminal_input.h"

namespace {

using namespace kovra::platform;

constexpr int64_t kQuiet = 10 * TerminalInput::kEscapeTimeoutMicros;

void CheckEvents(const std::vector<TerminalEvent>& events) {
  for (const TerminalEvent& event : events) {
    if (const auto* key = std::get_if<KeyPress>(&event)) {
      FUZZ_EXPECT(key->code.size() == 1 || key->code.size() == 2);
      if (key->code.size() == 2) FUZZ_EXPECT(key->code[0] == '\0' && key->code[1] != '\0');
      FUZZ_EXPECT((key->heldBits & ~0x0F) == 0);
    } else {
      const auto& mouse = std::get<TerminalMouse>(event);
      FUZZ_EXPECT(mouse.col >= 1 && mouse.row >= 1);
      FUZZ_EXPECT(mouse.buttons >= 0 && mouse.buttons <= 3);
    }
  }
}

bool SameEvent(const TerminalEvent& a, const TerminalEvent& b) {
  if (a.index() != b.index()) return false;
  if (const auto* key = std::get_if<KeyPress>(&a)) {
    const auto& other = std::get<KeyPress>(b);
    return key->code == other.code && key->heldBits == other.heldBits;
  }
  return std::get<TerminalMouse>(a) == std::get<TerminalMouse>(b);
}

std::vector<TerminalEvent> DecodeWhole(std::string_view bytes) {
  TerminalInput input;
  input.feed(bytes, 0);
  input.expire(kQuiet);
  return input.take();
}

std::vector<TerminalEvent> DecodeBytewise(std::string_view bytes) {
  TerminalInput input;
  for (size_t i = 0; i < bytes.size(); ++i) input.feed(bytes.substr(i, 1), 0);
  input.expire(kQuiet);
  return input.take();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);

  // Bursts: each starts with a byte giving its length (low five bits, plus one) and the pause
  // after it (high three bits, in steps of 20 ms).
  TerminalInput input;
  int64_t now = 0;
  for (size_t at = 0; at < size;) {
    const uint8_t header = data[at++];
    const size_t length = std::min<size_t>(size_t(header & 31) + 1, size - at);
    input.feed(all.substr(at, length), now);
    at += length;
    now += int64_t(header >> 5) * 20'000;
    if (const auto due = input.deadline(); due && *due <= now) input.expire(now);
    CheckEvents(input.take());
  }
  input.expire(now + kQuiet);
  FUZZ_EXPECT(!input.deadline().has_value());
  CheckEvents(input.take());

  if (size <= TerminalInput::kLongestSequence && all.find('\r') == std::string_view::npos) {
    const auto whole = DecodeWhole(all), bytewise = DecodeBytewise(all);
    FUZZ_EXPECT(whole.size() == bytewise.size());
    for (size_t i = 0; i < whole.size(); ++i) FUZZ_EXPECT(SameEvent(whole[i], bytewise[i]));
  }
  return 0;
}
