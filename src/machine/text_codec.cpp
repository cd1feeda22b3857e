// Code page 437 <-> Unicode, and the run-time's number-to-text formats.
#include "machine/text_codec.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace kovra::platform {
namespace {

// What each code page 437 byte shows on screen; 1-31 and 127 are the graphic symbols that the
// adapter's font draws for them rather than control characters.
constexpr std::array<char16_t, 256> kCp437 = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  //
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  //
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  //
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  //
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  //
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  //
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  //
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  //
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  //
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  //
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  //
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  //
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  //
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  //
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  //
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  //
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  //
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  //
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  //
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  //
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  //
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  //
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  //
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  //
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //
};

// Look-alikes that text typed on a modern keyboard may carry instead of the table's form.
struct Alias {
  char32_t ch;
  uint8_t code;
};
constexpr Alias kAliases[] = {
    {0x03B2, 0xE1},  // Greek beta for sharp s
    {0x03BC, 0xE6},  // Greek mu for micro sign
    {0x2126, 0xEA},  // ohm sign for Omega
    {0x2205, 0xED},  // empty set for phi
    {0x2208, 0xEE},  // element of for epsilon
};

// Every character beyond ASCII that names a byte, in order, for a binary search: the table's
// graphic symbols and the look-alikes (ASCII, control characters among it, names its own bytes).
// A constant, not a table built at the first lookup: a door's first screen makes no hash map.
struct Named {
  char32_t ch = 0;
  uint8_t code = 0;
};
constexpr size_t kNamedCapacity = 256 + std::size(kAliases);
struct NamedTable {
  std::array<Named, kNamedCapacity> entries{};
  size_t count = 0;
};
constexpr NamedTable kNamed = [] {
  NamedTable table;
  auto add = [&table](char32_t ch, uint8_t code) {
    if (ch < 0x80) return;
    for (size_t i = 0; i < table.count; ++i) {
      if (table.entries[i].ch == ch) return;  // the first byte to show a character keeps it
    }
    table.entries[table.count++] = {ch, code};
  };
  for (int code = 0; code < 256; ++code) add(kCp437[size_t(code)], uint8_t(code));
  for (const Alias& alias : kAliases) add(alias.ch, alias.code);
  std::sort(table.entries.begin(), table.entries.begin() + ptrdiff_t(table.count),
            [](const Named& a, const Named& b) { return a.ch < b.ch; });
  return table;
}();

constexpr char32_t kReplacement = 0xFFFD;

// The length of a UTF-8 sequence from its lead byte, 0 for a byte that cannot lead one.
int sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Decodes the sequence of `length` bytes at `at`; nothing when it is malformed.
std::optional<char32_t> decodeSequence(std::string_view utf8, size_t at, int length) {
  static constexpr char32_t kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (length == 0 || at + length > utf8.size()) return std::nullopt;
  char32_t ch = static_cast<unsigned char>(utf8[at]) & kLeadMask[length];
  for (int i = 1; i < length; ++i) {
    unsigned char next = static_cast<unsigned char>(utf8[at + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    ch = (ch << 6) | (next & 0x3F);
  }
  if (ch < kSmallest[length] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF))
    return std::nullopt;
  return ch;
}

// Single precision keeps seven significant digits; the run-time prints no more than that.
constexpr int kSignificantDigits = 7;

}  // namespace

char32_t cp437ToUnicode(uint8_t code) {
  return kCp437[code];
}

std::optional<uint8_t> unicodeToCp437(char32_t ch) {
  // ASCII is its own code: most of what a picture writes needs no look-up.
  if (ch < 0x80) return uint8_t(ch);
  const auto end = kNamed.entries.begin() + ptrdiff_t(kNamed.count);
  const auto found = std::lower_bound(kNamed.entries.begin(), end, ch,
                                      [](const Named& entry, char32_t c) { return entry.ch < c; });
  if (found == end || found->ch != ch) return std::nullopt;
  return found->code;
}

std::string cp437ToUtf8(std::string_view cp437) {
  std::string utf8;
  utf8.reserve(cp437.size());
  for (char byte : cp437) utf8 += encodeUtf8(cp437ToUnicode(static_cast<uint8_t>(byte)));
  return utf8;
}

std::string utf8ToCp437(std::string_view utf8) {
  std::string cp437;
  for (char32_t ch : decodeUtf8(utf8)) {
    if (auto code = unicodeToCp437(ch)) cp437 += static_cast<char>(*code);
  }
  return cp437;
}

std::u32string decodeUtf8(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  size_t at = 0;
  // A malformed sequence costs only its first byte, so what follows it still decodes.
  while (at < utf8.size()) out += nextUtf8(utf8, at).value_or(kReplacement);
  return out;
}

std::optional<char32_t> nextUtf8(std::string_view utf8, size_t& at) {
  const int length = sequenceLength(static_cast<unsigned char>(utf8[at]));
  const std::optional<char32_t> ch = decodeSequence(utf8, at, length);
  at += ch ? size_t(length) : 1;
  return ch;
}

std::string encodeUtf8(char32_t ch) {
  std::string out;
  if (ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) ch = kReplacement;
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
  return out;
}

double numericValue(std::string_view text) {
  std::string digits;
  size_t pos = text.find_first_not_of(" \t");
  if (pos == std::string_view::npos) return 0;
  if (text[pos] == '+' || text[pos] == '-') digits += text[pos++];
  bool point = false;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits += c;
    } else if (c == '.' && !point) {
      point = true;
      digits += c;
    } else if (c != ' ') {
      break;
    }
  }
  return std::strtod(digits.c_str(), nullptr);
}

std::string numberText(double value) {
  const float single = static_cast<float>(value);
  const std::string sign = std::signbit(single) && single != 0 ? "-" : " ";
  if (single == 0) return " 0";
  if (!std::isfinite(single)) return sign + "1.701412E+38";  // the largest single the run-time has

  // Seven significant digits, correctly rounded: d.dddddde[+-]xx.
  char scientific[32];
  std::snprintf(scientific, sizeof scientific, "%.*e", kSignificantDigits - 1,
                std::fabs(static_cast<double>(single)));
  std::string digits;
  digits += scientific[0];
  digits.append(scientific + 2, kSignificantDigits - 1);
  const int exponent = std::atoi(scientific + kSignificantDigits + 2);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int count = static_cast<int>(digits.size());

  // Fixed notation whenever it needs no more than seven digit places (so .0000001 stays fixed
  // while 1E-08 and 1E+07 do not); the point and a leading zero before it are left out.
  const bool fixedFits =
      exponent >= 0 ? exponent < kSignificantDigits : count - exponent - 1 <= kSignificantDigits;
  std::string text;
  if (fixedFits && exponent >= 0) {
    if (count <= exponent + 1) {
      text = digits + std::string(exponent + 1 - count, '0');
    } else {
      text = digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
    }
  } else if (fixedFits) {
    text = "." + std::string(-exponent - 1, '0') + digits;
  } else {
    text = digits.substr(0, 1);
    if (count > 1) text += "." + digits.substr(1);
    char power[16];
    std::snprintf(power, sizeof power, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    text += power;
  }
  return sign + text;
}

std::string formatHashes(double value, int places) {
  // The field rounds half away from zero; a minus sign takes one of the digit places.
  const double rounded = std::round(static_cast<float>(value));
  char digits[48];
  std::snprintf(digits, sizeof digits, "%.0f", rounded == 0 ? 0.0 : rounded);
  std::string text = digits;
  if (static_cast<int>(text.size()) > places) return "%" + text;
  return std::string(places - text.size(), ' ') + text;
}

}  // namespace kovra::platform
