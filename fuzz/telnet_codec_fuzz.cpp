// The telnet decoder on any bytes from a caller: nothing may crash, the caller's data and the
// replies never hold more bytes than came in, what the decoder holds between reads stays within
// its bound, every reply is a well-formed three-byte option command, the window size is never
// zero, and one read gives the same as the bytes one at a time.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "hosts/door/telnet_codec.h"

using kovra::platform::TelnetCodec;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TelnetCodec whole, bytewise;
  whole.opening();
  bytewise.opening();
  std::string replies, bytewiseReplies, bytewiseData;
  const std::string decoded = whole.decode(bytes, replies);
  for (size_t i = 0; i < bytes.size(); ++i) {
    bytewiseData += bytewise.decode(bytes.substr(i, 1), bytewiseReplies);
    FUZZ_EXPECT(bytewise.heldBytes() <= TelnetCodec::kLongestSubnegotiation);
  }
  FUZZ_EXPECT(decoded.size() <= bytes.size());
  FUZZ_EXPECT(replies.size() <= bytes.size());
  FUZZ_EXPECT(whole.heldBytes() <= TelnetCodec::kLongestSubnegotiation);
  FUZZ_EXPECT(decoded == bytewiseData);
  FUZZ_EXPECT(replies == bytewiseReplies);
  FUZZ_EXPECT(replies.size() % 3 == 0);
  for (size_t i = 0; i < replies.size(); i += 3) {
    FUZZ_EXPECT(static_cast<uint8_t>(replies[i]) == TelnetCodec::kIac);
    const auto verb = static_cast<uint8_t>(replies[i + 1]);
    FUZZ_EXPECT(verb >= TelnetCodec::kWill && verb <= TelnetCodec::kDont);
  }
  if (const auto window = whole.window()) FUZZ_EXPECT(window->cols > 0 && window->rows > 0);
  FUZZ_EXPECT(whole.window() == bytewise.window());
  return 0;
}
