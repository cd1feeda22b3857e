/*
 * Feeds a telnet codec bytes and checks what it gives back: the data for the door, the replies for
 * the caller and the window size it has learned. Each test calls opening() first, because the
 * requests made there decide which later answers need a reply. Decoded data is the return value,
 * while replies gather in the string passed in. The codec keeps state between calls, so what it
 * decoded earlier can change how it encodes later.
 */
#include "hosts/door/telnet_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovra::platform {
namespace {

using T = TelnetCodec;

std::string Cmd(uint8_t verb, uint8_t option) {
  return {char(T::kIac), char(verb), char(option)};
}

// Each size goes as two bytes, high byte first: 300 columns would be 1 and 44. A byte of 255 is
// not doubled here, so such a size has to be spelled out by hand.
std::string Naws(int cols, int rows) {
  return std::string{char(T::kIac),   char(T::kSb), char(T::kNaws), char(cols >> 8), char(cols),
                     char(rows >> 8), char(rows),   char(T::kIac),  char(T::kSe)};
}

TEST(TelnetCodec, TheDoorAsksForEchoCharacterModeBinaryAndTheWindowSize) {
  T codec;
  EXPECT_EQ(codec.opening(), Cmd(T::kWill, T::kEcho) + Cmd(T::kWill, T::kSuppressGoAhead) +
                                 Cmd(T::kWill, T::kBinary) + Cmd(T::kDo, T::kSuppressGoAhead) +
                                 Cmd(T::kDo, T::kBinary) + Cmd(T::kDo, T::kNaws));
  // Asking is not enough: this turns true once the caller has answered the window size request.
  EXPECT_FALSE(codec.windowAnswered());
}

struct Exchange {
  const char* what;
  std::string in;       // from the caller, after the door's opening
  std::string data;     // what reaches the door's input
  std::string replies;  // what the door sends back
};

TEST(TelnetCodec, CallersBytesLoseTheProtocolAndRequestsGetTheirAnswers) {
  // Literals are split after some hex escapes because the escape would swallow a following letter
  // such as b as one more digit. The explicit lengths keep NUL bytes that would otherwise end the
  // string.
  const std::vector<Exchange> table = {
      {"plain text", "Zed\r", "Zed\r", ""},
      {"a doubled IAC is one 255 byte",
       "a\xff\xff"
       "b",
       "a\xff"
       "b",
       ""},
      {"CR NUL is a CR", std::string("\r\0x", 3), "\rx", ""},
      {"CR LF stays for the key decoder", "\r\n", "\r\n", ""},
      {"agreement to what was asked needs no answer",
       Cmd(T::kDo, T::kEcho) + Cmd(T::kWill, T::kNaws) + Cmd(T::kDo, T::kBinary), "", ""},
      {"an option the door does not know is refused", Cmd(T::kWill, 24) + Cmd(T::kDo, 39), "",
       Cmd(T::kDont, 24) + Cmd(T::kWont, 39)},
      {"the caller may not echo for the door", Cmd(T::kWill, T::kEcho), "",
       Cmd(T::kDont, T::kEcho)},
      {"turning off what is on is confirmed", Cmd(T::kDo, T::kEcho) + Cmd(T::kDont, T::kEcho), "",
       Cmd(T::kWont, T::kEcho)},
      {"refusing what was asked needs no answer", Cmd(T::kDont, T::kEcho) + Cmd(T::kWont, T::kNaws),
       "", ""},
      {"commands between text vanish",
       "a\xff\xf1"
       "b\xff\xf9"
       "c",
       "abc", ""},
      {"an unknown subnegotiation is skipped", std::string("x\xff\xfa\x18\0VT100\xff\xf0y", 13),
       "xy", ""},
  };
  for (const Exchange& exchange : table) {
    SCOPED_TRACE(exchange.what);
    // TCP may cut the stream anywhere, even inside a command, so the second codec gets the same
    // input byte by byte and must end with the same data and replies.
    T whole, bytewise;
    whole.opening();
    bytewise.opening();
    std::string replies, bytewiseReplies, bytewiseData;
    EXPECT_EQ(whole.decode(exchange.in, replies), exchange.data);
    EXPECT_EQ(replies, exchange.replies);
    for (const char c : exchange.in)
      bytewiseData += bytewise.decode(std::string(1, c), bytewiseReplies);
    EXPECT_EQ(bytewiseData, exchange.data) << "one byte at a time";
    EXPECT_EQ(bytewiseReplies, exchange.replies) << "one byte at a time";
  }
}

TEST(TelnetCodec, TheWindowSizeComesFromNawsWithDoubledIacs) {
  T codec;
  codec.opening();
  std::string replies;
  EXPECT_EQ(codec.decode(Cmd(T::kWill, T::kNaws) + Naws(80, 24) + "k", replies), "k");
  EXPECT_TRUE(codec.windowAnswered());
  EXPECT_EQ(codec.window(), (TelnetWindow{80, 24}));
  // 255 columns: the byte is doubled inside the subnegotiation.
  const std::string wide = {
      char(T::kIac), char(T::kSb), char(T::kNaws), 0, char(T::kIac), char(T::kIac), 0, 25,
      char(T::kIac), char(T::kSe)};
  codec.decode(wide, replies);
  EXPECT_EQ(codec.window(), (TelnetWindow{255, 25}));
  codec.decode(Naws(0, 0), replies);  // "unknown" keeps what was known
  EXPECT_EQ(codec.window(), (TelnetWindow{255, 25}));
  EXPECT_EQ(replies, "");
}

TEST(TelnetCodec, OutputDoublesIacAndKeepsBareCarriageReturnsApartUntilBinaryIsAgreed) {
  T codec;
  codec.opening();
  // CR LF passes as it is, while the bare CR at the end gains a NUL, which makes six bytes.
  EXPECT_EQ(codec.encode("\xff\r\n\r"), std::string("\xff\xff\r\n\r\0", 6));
  std::string replies;
  codec.decode(Cmd(T::kDo, T::kBinary), replies);
  EXPECT_EQ(codec.encode("\xdb\xff\r"), "\xdb\xff\xff\r");
}

}  // namespace
}  // namespace kovra::platform
