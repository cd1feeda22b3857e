/*
 * Walks a byte string one UTF-8 sequence at a time, copying printable characters unchanged and
 * replacing control codes and malformed bytes with visible text.
 */
#include "machine/visible_text.h"

#include <optional>

#include "machine/text_codec.h"

namespace kovra::platform {

namespace {

constexpr char32_t kNulPicture = 0x2400;

bool isControl(char32_t ch) {
  return ch < 0x20 || ch == 0x7F || (ch >= 0x80 && ch < 0xA0);
}

void appendHex(std::string& out, std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
  }
}

}  // namespace

std::string visibleText(std::string_view bytes, Shown shown) {
  std::string out;
  out.reserve(bytes.size());
  size_t at = 0;
  while (at < bytes.size()) {
    const size_t start = at;
    const std::optional<char32_t> ch = nextUtf8(bytes, at);
    const std::string_view sequence = bytes.substr(start, at - start);
    if (ch && !isControl(*ch)) {
      out += sequence;
    } else if (ch && shown == Shown::Pictured && *ch < 0x80) {
      out += encodeUtf8(*ch == 0 ? kNulPicture : cp437ToUnicode(uint8_t(*ch)));
    } else {
      // The hex shows the source bytes, not the code point, so U+0085 becomes \xC2\x85, while a
      // malformed sequence adds one byte per pass.
      appendHex(out, sequence);
    }
  }
  return out;
}

}  // namespace kovra::platform
