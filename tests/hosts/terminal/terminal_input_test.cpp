// The terminal's bytes as BIOS keys and mouse reports: the sequences of xterm, VT220, rxvt and
// the Linux console, control characters, UTF-8 text, SGR and old-style mouse reports, and the
// timeout that tells the Esc key from the start of a sequence.
#include "hosts/terminal/terminal_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovra::platform {
namespace {

using namespace keyflags;

TerminalEvent Ext(uint8_t code, uint8_t held = 0) {
  return KeyPress::extended(code, held);
}
TerminalEvent Chr(uint8_t code, uint8_t held = 0) {
  return KeyPress::character(code, held);
}
TerminalEvent Mouse(int col, int row, int buttons) {
  return TerminalMouse{col, row, buttons};
}

// Turns an event into text so that a failed comparison prints something readable. A two-byte code
// is an extended key and its second byte is the number shown; going through uint8_t makes code 130
// print as 130, not as a negative number where char is signed.
std::string Describe(const TerminalEvent& event) {
  if (const auto* key = std::get_if<KeyPress>(&event)) {
    std::string text = key->code.size() == 2 ? "ext " + std::to_string(uint8_t(key->code[1]))
                                             : "chr " + std::to_string(uint8_t(key->code[0]));
    return text + " held " + std::to_string(key->heldBits);
  }
  const auto& mouse = std::get<TerminalMouse>(event);
  return "mouse " + std::to_string(mouse.col) + "," + std::to_string(mouse.row) + " buttons " +
         std::to_string(mouse.buttons);
}

std::vector<std::string> Described(const std::vector<TerminalEvent>& events) {
  std::vector<std::string> out;
  for (const auto& event : events) out.push_back(Describe(event));
  return out;
}

// The bytes are a std::string because some cases contain a zero byte, which needs an explicit
// length, as in the two-byte Enter of "\r\0".
struct Case {
  const char* name;
  std::string bytes;
  std::vector<TerminalEvent> events;
};

class SequenceTest : public ::testing::TestWithParam<Case> {};

// Everything arrives at once and is then left alone past the timeout.
TEST_P(SequenceTest, GivesItsKeysAndMouseReports) {
  // Each case gets its own input, so mouse buttons held or bytes left waiting by one case cannot
  // leak into the next.
  TerminalInput input;
  input.feed(GetParam().bytes, 0);
  // Without this call a lone Esc would still be waiting for the rest of a sequence and the case
  // would see no key.
  input.expire(TerminalInput::kEscapeTimeoutMicros);
  EXPECT_EQ(Described(input.take()), Described(GetParam().events)) << GetParam().name;
}

// Some literals are split in two because a hex escape takes in every hex digit after it: "\x1b"
// followed directly by 1 would be read as one longer escape. In SGR reports 0 is left, 2 is right,
// 32 is added for motion and 64 marks the wheel, so 35 is motion with no button. Old-style reports
// add 32 to each value, so '!', which is 33, means column or row 1, and '#' is a release.
const Case kCases[] = {
    // cursor block: xterm normal and application mode, VT220, rxvt
    {"Up", "\x1b[A", {Ext(72)}},
    {"Down", "\x1b[B", {Ext(80)}},
    {"Right", "\x1b[C", {Ext(77)}},
    {"Left", "\x1b[D", {Ext(75)}},
    {"UpApplication", "\x1bOA", {Ext(72)}},
    {"ShiftUp", "\x1b[1;2A", {Ext(72, kLeftShift)}},
    {"CtrlLeft", "\x1b[1;5D", {Ext(75, kCtrl)}},
    {"HomeXterm", "\x1b[H", {Ext(71)}},
    {"HomeApplication", "\x1bOH", {Ext(71)}},
    {"HomeVt220", "\x1b[1~", {Ext(71)}},
    {"HomeRxvt", "\x1b[7~", {Ext(71)}},
    {"EndXterm", "\x1b[F", {Ext(79)}},
    {"EndVt220", "\x1b[4~", {Ext(79)}},
    {"EndRxvt", "\x1b[8~", {Ext(79)}},
    {"PgUp", "\x1b[5~", {Ext(73)}},
    {"PgDn", "\x1b[6~", {Ext(81)}},
    {"Ins", "\x1b[2~", {Ext(82)}},
    {"Del", "\x1b[3~", {Ext(83)}},
    {"ShiftDel", "\x1b[3;2~", {Ext(83, kLeftShift)}},
    // function keys and their Shift, Ctrl and Alt forms
    {"F1Xterm", "\x1bOP", {Ext(59)}},
    {"F4Xterm", "\x1bOS", {Ext(62)}},
    {"F1Vt220", "\x1b[11~", {Ext(59)}},
    {"F1LinuxConsole", "\x1b[[A", {Ext(59)}},
    {"F5LinuxConsole", "\x1b[[E", {Ext(63)}},
    {"F5", "\x1b[15~", {Ext(63)}},
    {"F6", "\x1b[17~", {Ext(64)}},
    {"F10", "\x1b[21~", {Ext(68)}},
    {"F11", "\x1b[23~", {Ext(133)}},
    {"F12", "\x1b[24~", {Ext(134)}},
    {"ShiftF1", "\x1b[1;2P", {Ext(84, kLeftShift)}},
    {"ShiftF1OldXterm", "\x1bO2P", {Ext(84, kLeftShift)}},
    {"ShiftF1LinuxConsole", "\x1b[25~", {Ext(84, kLeftShift)}},
    {"ShiftF8LinuxConsole", "\x1b[34~", {Ext(91, kLeftShift)}},
    {"ShiftF5", "\x1b[15;2~", {Ext(88, kLeftShift)}},
    {"ShiftF10", "\x1b[21;2~", {Ext(93, kLeftShift)}},
    {"ShiftF12", "\x1b[24;2~", {Ext(134, kLeftShift)}},
    {"CtrlF1", "\x1b[1;5P", {Ext(94, kCtrl)}},
    {"CtrlF10", "\x1b[21;5~", {Ext(103, kCtrl)}},
    {"CtrlF1Rxvt", "\x1b[11^", {Ext(94, kCtrl)}},
    {"AltF1", "\x1b[1;3P", {Ext(104, kAlt)}},
    {"AltF10", "\x1b[21;3~", {Ext(113, kAlt)}},
    {"AltF1AsEscPrefix", "\x1b\x1bOP", {Ext(104, kAlt)}},
    {"AltF5AsEscPrefix", "\x1b\x1b[15~", {Ext(108, kAlt)}},
    {"ShiftTab", "\x1b[Z", {Ext(15, kLeftShift)}},
    // Alt+letter as an ESC prefix
    {"AltX", "\x1bx", {Ext(45, kAlt)}},
    {"AltQ", "\x1bq", {Ext(16, kAlt)}},
    {"AltShiftP", "\x1bP", {Ext(25, kAlt | kLeftShift)}},
    {"AltDigitTypesNothing",
     "\x1b"
     "1",
     {}},
    // control characters
    {"Enter", "\r", {Chr(13)}},
    {"EnterAsCrLf", "\r\n", {Chr(13)}},
    {"EnterAsCrNul", std::string("\r\0", 2), {Chr(13)}},
    {"CtrlEnter", "\n", {Chr(10, kCtrl)}},
    {"Tab", "\t", {Chr(9)}},
    {"BackspaceDel", "\x7f", {Chr(8)}},
    {"BackspaceCtrlH", "\b", {Chr(8)}},
    {"CtrlA", "\x01", {Chr(1, kCtrl)}},
    {"CtrlZ", "\x1a", {Chr(26, kCtrl)}},
    {"CtrlSpaceTypesNothing", std::string("\0", 1), {}},
    // text, with Shift where a US keyboard needs it
    {"Letters", "aZ", {Chr('a'), Chr('Z', kLeftShift)}},
    {"Symbols", "1!-_", {Chr('1'), Chr('!', kLeftShift), Chr('-'), Chr('_', kLeftShift)}},
    {"Space", " ", {Chr(' ')}},
    {"Utf8ToCp437", "\xc3\xa9\xc3\xa4\xe2\x96\x91", {Chr(130), Chr(132), Chr(176)}},
    {"Utf8WithoutCp437FormDropped",
     "a\xe2\x82\xac"
     "b",
     {Chr('a'), Chr('b')}},
    {"InvalidUtf8Dropped",
     "\xff"
     "a\x80",
     {Chr('a')}},
    // mouse reports
    {"SgrLeftPressAndRelease", "\x1b[<0;10;5M\x1b[<0;11;5m", {Mouse(10, 5, 1), Mouse(11, 5, 0)}},
    {"SgrRightPress", "\x1b[<2;3;4M", {Mouse(3, 4, 2)}},
    {"SgrBothButtons", "\x1b[<0;3;4M\x1b[<2;3;4M", {Mouse(3, 4, 1), Mouse(3, 4, 3)}},
    {"SgrMotionWithoutButtons", "\x1b[<35;12;7M", {Mouse(12, 7, 0)}},
    {"SgrDragWithLeft", "\x1b[<0;1;1M\x1b[<32;2;1M", {Mouse(1, 1, 1), Mouse(2, 1, 1)}},
    {"SgrMiddleIsNoButton", "\x1b[<1;5;5M", {Mouse(5, 5, 0)}},
    {"SgrWheelChangesNoButton", "\x1b[<64;5;6M", {Mouse(5, 6, 0)}},
    {"SgrLargeCoordinates", "\x1b[<35;300;120M", {Mouse(300, 120, 0)}},
    {"OldStyleMouse", "\x1b[M !!\x1b[M#!!", {Mouse(1, 1, 1), Mouse(1, 1, 0)}},
    // what is no key
    {"UnknownSequenceDropped", "\x1b[99~a", {Chr('a')}},
    {"TerminalReportDropped", "\x1b[?62;22cb", {Chr('b')}},
    {"FocusReportDropped", "\x1b[I\x1b[Oc", {Chr('c')}},
    {"BrokenSequenceKeepsWhatFollows", "\x1b[1\x01", {Chr(1, kCtrl)}},
    // the Esc key
    {"LoneEsc", "\x1b", {Chr(27)}},
    {"TwoEscs", "\x1b\x1b", {Chr(27), Chr(27)}},
    {"EscThenAltEnterTypesOnlyEsc", "\x1b\x1b\r", {Chr(27)}},
    {"AltShiftOAlone", "\x1bO", {Ext(24, kAlt | kLeftShift)}},
};

// The case name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(TerminalInput, SequenceTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The boundary is exact: with the byte fed at 1000, one microsecond before the deadline gives
// nothing and the deadline itself gives the key.
TEST(TerminalInputTiming, EscWaitsForTheTimeoutBeforeItIsTheEscKey) {
  TerminalInput input;
  input.feed("\x1b", 1000);
  input.expire(1000 + TerminalInput::kEscapeTimeoutMicros - 1);
  EXPECT_TRUE(input.take().empty());
  // The deadline is the moment at which expire has to be called for the waiting byte. It becomes
  // empty once nothing is waiting.
  EXPECT_EQ(input.deadline(), 1000 + TerminalInput::kEscapeTimeoutMicros);
  input.expire(1000 + TerminalInput::kEscapeTimeoutMicros);
  EXPECT_EQ(Described(input.take()), Described({Chr(27)}));
  EXPECT_EQ(input.deadline(), std::nullopt);
}

// At 80,000 the Esc byte is 80,000 microseconds old but '[' only 40,000, so the sequence survives
// as long as the timeout is longer than that. The last piece then completes Shift+Down.
TEST(TerminalInputTiming, ASequenceSplitAcrossReadsWithinTheTimeoutIsOneKey) {
  TerminalInput input;
  input.feed("\x1b", 0);
  input.expire(30'000);
  input.feed("[", 40'000);
  input.expire(80'000);  // the timeout counts from the last byte
  input.feed("1;2B", 85'000);
  EXPECT_EQ(Described(input.take()), Described({Ext(80, kLeftShift)}));
}

// By the time "[A" comes, Esc has already been given out as a key, so the two bytes are ordinary
// text, the capital A with Shift held.
TEST(TerminalInputTiming, KeysAfterTheTimeoutAreKeysOfTheirOwn) {
  TerminalInput input;
  input.feed("\x1b", 0);
  input.expire(TerminalInput::kEscapeTimeoutMicros);
  input.feed("[A", TerminalInput::kEscapeTimeoutMicros + 1);
  EXPECT_EQ(Described(input.take()), Described({Chr(27), Chr('['), Chr('A', kLeftShift)}));
}

// Unlike a lone Esc, a sequence that has got past its introducer yields no key when time runs out.
// Were it still waiting, the x would be taken as its final byte and be lost.
TEST(TerminalInputTiming, AnUnfinishedSequenceIsDroppedAtTheTimeout) {
  TerminalInput input;
  input.feed("\x1b[1;", 0);
  input.expire(TerminalInput::kEscapeTimeoutMicros);
  input.feed("x", TerminalInput::kEscapeTimeoutMicros + 1);
  EXPECT_EQ(Described(input.take()), Described({Chr('x')}));
}

// The first byte of the pair must neither give an event nor be dropped; it waits for the second,
// and the two become code 130.
TEST(TerminalInputTiming, AUtf8CharacterSplitAcrossReadsIsOneKey) {
  TerminalInput input;
  input.feed("\xc3", 0);
  EXPECT_TRUE(input.take().empty());
  input.feed("\xa9", 10);
  EXPECT_EQ(Described(input.take()), Described({Chr(130)}));
}

TEST(TerminalInputTiming, EndlessNoiseIsNotKeptForever) {
  TerminalInput input;
  // The run of digits never reaches a final byte and is longer than the limit, so the input has to
  // give up on it by length, with no call to expire.
  input.feed("\x1b[" + std::string(TerminalInput::kLongestSequence + 10, '1'), 0);
  input.feed("\r", 1);
  // Only Enter comes out: the digits past the limit are not typed as text, and the return after
  // them is not swallowed.
  EXPECT_EQ(Described(input.take()), Described({Chr(13)}));
  EXPECT_EQ(input.deadline(), std::nullopt);
}

// A flood of text or control keys holds at most kMaxEvents; once they are taken, keys come again
// as typed.
TEST(TerminalInputTiming, AFloodKeepsAtMostTheBoundAndLaterKeysStillCome) {
  // The three patterns take different ways through the input: plain text, a control character and
  // an escape sequence.
  for (const std::string pattern : {"x", "\r", "\x1b[A"}) {
    SCOPED_TRACE(pattern);
    TerminalInput input;
    std::string flood;
    while (flood.size() < (1u << 20)) flood += pattern;
    // The flood is at least 1,048,576 bytes. With the three-byte sequence that is still 349,526
    // key presses, all fed in one call.
    input.feed(flood, 0);
    // The count is exactly the bound, so events are kept up to the limit and the surplus is
    // dropped. Taking them empties the queue, which makes room for the keys fed next.
    EXPECT_EQ(input.take().size(), TerminalInput::kMaxEvents);
    input.feed("a\x1b[B", 1);
    EXPECT_EQ(Described(input.take()), Described({Chr('a'), Ext(scan::kDown)}));
  }
}

}  // namespace
}  // namespace kovra::platform

namespace kovra::platform {
namespace {

// With true passed to the constructor, each byte of text is a key of its own. The pair 0xC3 0xA9,
// one key in the UTF-8 tests, gives two here.
TEST(TerminalInputCp437, ABoardCallersBytesAreCodePage437Keys) {
  TerminalInput input(true);
  // The literal is split after \xe1 because the letter a is a hex digit and would otherwise be
  // taken into the escape.
  input.feed(
      "\x81\xe1"
      "a\xc3\xa9",
      0);  // u-umlaut, sharp s, a, then what UTF-8 would read as one
  input.expire(1'000'000);
  std::vector<std::string> codes;
  // std::get throws if an event is a mouse report, so the test also fails if these bytes are taken
  // for one. Held bits are not compared.
  for (const TerminalEvent& event : input.take()) codes.push_back(std::get<KeyPress>(event).code);
  EXPECT_EQ(codes, (std::vector<std::string>{"\x81", "\xe1", "a", "\xc3", "\xa9"}));
}

}  // namespace
}  // namespace kovra::platform
