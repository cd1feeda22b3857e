// Code page 437 <-> Unicode, and the run-time's number-to-text formats.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kovra::platform {

// The Unicode character a code page 437 byte shows on screen (graphic symbols for 1-31, 127).
char32_t cp437ToUnicode(uint8_t code);
// The code page 437 byte for a Unicode character, if it has one.
std::optional<uint8_t> unicodeToCp437(char32_t ch);
std::string cp437ToUtf8(std::string_view cp437);
// Characters without a code page 437 form are dropped.
std::string utf8ToCp437(std::string_view utf8);
// Decodes UTF-8 into code points (invalid bytes become U+FFFD).
std::u32string decodeUtf8(std::string_view utf8);
std::string encodeUtf8(char32_t ch);
// The character of the UTF-8 sequence at `at`, which moves past it; nullopt for a malformed
// sequence, of which only the first byte is passed.
std::optional<char32_t> nextUtf8(std::string_view utf8, size_t& at);

// VAL: the numeric value of a text (blanks skipped, 0 for no number).
double numericValue(std::string_view text);
// STR$: a blank before a non-negative number (a minus otherwise), then its digits, as a
// single-precision value prints (" 4", "-2.5", " .5").
std::string numberText(double value);
// PRINT USING "###": the number rounded, right-aligned in three places ("%" prefix if too wide).
std::string formatHashes(double value, int places = 3);

}  // namespace kovra::platform
