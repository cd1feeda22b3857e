/*
 * Pins down the conversions between code page 437 bytes, Unicode and UTF-8, and the ways numbers
 * and foreign bytes are turned into text. Decoding and encoding are checked against fixed tables
 * and, for the code page, by a round trip over the 256 codes. Characters without a code page byte
 * are dropped, while malformed UTF-8 bytes are marked or written out in hex.
 */
#include "machine/text_codec.h"

#include <gtest/gtest.h>

#include "machine/visible_text.h"

namespace kovra::platform {
namespace {

TEST(Cp437, ShowsGraphicSymbolsAndTheUpperHalf) {
  const std::pair<uint8_t, char32_t> cases[] = {
      {1, U'☺'},    {3, U'♥'},    {13, U'♪'},   {31, U'▼'},        {'A', U'A'},
      {127, U'⌂'},  {0x80, U'Ç'}, {0xB3, U'│'}, {0xC9, U'╔'},      {0xDB, U'█'},
      {0xE1, U'ß'}, {0xFA, U'·'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
  };
  // Cast to int, since a uint8_t would be printed as a character.
  for (auto [code, ch] : cases) EXPECT_EQ(cp437ToUnicode(code), ch) << int(code);
}

TEST(Cp437, EveryCodeRoundTripsThroughUnicodeAndUtf8) {
  std::string all;
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(unicodeToCp437(cp437ToUnicode(uint8_t(code))), uint8_t(code)) << code;
    all += char(code);
  }
  // The string begins with a NUL, so both conversions must go by its length and not stop there.
  EXPECT_EQ(utf8ToCp437(cp437ToUtf8(all)), all);
}

// Control characters name their own bytes; a look-alike names the byte of the character it
// resembles, which keeps its own.
TEST(Cp437, ControlCharactersAndLookAlikesNameTheirBytes) {
  const std::pair<char32_t, uint8_t> cases[] = {
      {U'\0', 0},        {U'\x01', 1},      {U'\x1F', 31},     {U'\x7F', 0x7F},
      {U'\u03B2', 0xE1}, {U'\u00DF', 0xE1}, {U'\u03BC', 0xE6}, {U'\u00B5', 0xE6},
      {U'\u2126', 0xEA}, {U'\u03A9', 0xEA}, {U'\u2205', 0xED}, {U'\u2208', 0xEE},
  };
  for (auto [ch, code] : cases) EXPECT_EQ(unicodeToCp437(ch), code) << uint32_t(ch);
}

TEST(Cp437, DropsCharactersWithoutACodePage437Form) {
  EXPECT_EQ(utf8ToCp437("a€b✓c"), "abc");
  // The literal is split because a hex escape takes every hex digit that follows: "\xE1e" would be
  // one escape, not ß and e.
  EXPECT_EQ(utf8ToCp437("Größe"),
            "Gr\x94\xE1"
            "e");
  EXPECT_EQ(unicodeToCp437(U'€'), std::nullopt);
}

TEST(Utf8, DecodesAndMarksEachMalformedByte) {
  // Decoding goes on one byte after a bad one, so a three-byte surrogate gives three marks and the
  // x after a bad continuation survives.
  const std::pair<std::string, std::u32string> cases[] = {
      {"aé€😀", U"aé€😀"},
      {"\xFF", U"\uFFFD"},
      {"a\xC3", U"a\uFFFD"},                    // cut short
      {"\xC0\x80", U"\uFFFD\uFFFD"},            // overlong
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // surrogate
      {"\xE2\x82x", U"\uFFFD\uFFFDx"},          // bad continuation
  };
  for (const auto& [utf8, expected] : cases) EXPECT_EQ(decodeUtf8(utf8), expected) << utf8;
}

TEST(Utf8, EncodesEveryLength) {
  EXPECT_EQ(encodeUtf8(U'A'), "A");
  EXPECT_EQ(encodeUtf8(U'é'), "\xC3\xA9");
  EXPECT_EQ(encodeUtf8(U'€'), "\xE2\x82\xAC");
  EXPECT_EQ(encodeUtf8(U'😀'), "\xF0\x9F\x98\x80");
}

TEST(NumberText, PrintsAsSinglePrecisionStr) {
  // A number that is not negative gets a leading blank, and at most seven digits are kept. Beyond
  // that the exponent form comes in: 1234567 stays plain, 1e7 does not, and -1.5e-7 would need
  // eight decimals.
  const std::pair<double, const char*> cases[] = {
      {4, " 4"},
      {-2.5, "-2.5"},
      {0.5, " .5"},
      {0, " 0"},
      {-0.25, "-.25"},
      {64, " 64"},
      {1.0 / 3, " .3333333"},
      {2.0 / 3, " .6666667"},
      {3.14159265, " 3.141593"},
      {1234567, " 1234567"},
      {12345678, " 1.234568E+07"},
      {1e7, " 1E+07"},
      {1e-7, " .0000001"},
      {1e-8, " 1E-08"},
      {-1.5e-7, "-1.5E-07"},
      {0.1, " .1"},
      {100, " 100"},
      {65535, " 65535"},
  };
  for (auto [value, text] : cases) EXPECT_EQ(numberText(value), text) << value;
}

TEST(FormatHashes, RightAlignsTheRoundedNumber) {
  // The default width is 3. A number that needs more keeps its digits behind a % sign, so -123,
  // four characters with its sign, becomes %-123.
  const std::pair<double, const char*> cases[] = {
      {64, " 64"},    {5, "  5"},  {999, "999"}, {1000, "%1000"}, {2.5, "  3"},
      {12.49, " 12"}, {-5, " -5"}, {0.4, "  0"}, {-123, "%-123"}, {0, "  0"},
  };
  for (auto [value, text] : cases) EXPECT_EQ(formatHashes(value), text) << value;
  EXPECT_EQ(formatHashes(7, 5), "    7");
}

TEST(VisibleText, ControlCodesAndBrokenBytesBecomeHexAndTextStays) {
  // U+009B is valid UTF-8 but still a control code, so both of its bytes are written out.
  const std::pair<std::string, std::string> cases[] = {
      {"saved 12230915.APP in ~/kovra", "saved 12230915.APP in ~/kovra"},
      {"Gr\xC3\xBC\xC3\x9F \xE2\x96\x91", "Gr\xC3\xBC\xC3\x9F \xE2\x96\x91"},  // UTF-8 stays
      {"\x1B]2;owned\x07\x1B[2J", "\\x1B]2;owned\\x07\\x1B[2J"},
      {"tab\there\r\n", "tab\\x09here\\x0D\\x0A"},
      {"del\x7F", "del\\x7F"},
      {"c1 \xC2\x9B", "c1 \\xC2\\x9B"},        // U+009B, the one-byte CSI
      {"cut \xE2\x96", "cut \\xE2\\x96"},      // a sequence cut short
      {"cp437 \xB0\xB1", "cp437 \\xB0\\xB1"},  // not UTF-8 at all
  };
  for (const auto& [bytes, shown] : cases) EXPECT_EQ(visibleText(bytes), shown) << shown;
}

}  // namespace
}  // namespace kovra::platform
