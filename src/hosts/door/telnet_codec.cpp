/*
 * Runs the door's half of telnet a byte at a time, keeping its place between calls so that a
 * command split over two reads is still understood. decode() takes commands out of the caller's
 * data, passes option verbs to command() and finished subnegotiations to subnegotiation(), and
 * collects the answers for the socket. The option states that opening() and command() set also
 * tell encode() whether a lone CR needs its NUL.
 */
#include "hosts/door/telnet_codec.h"

namespace kovra::platform {

namespace {

void append(std::string& out, uint8_t verb, uint8_t option) {
  out += char(TelnetCodec::kIac);
  out += char(verb);
  out += char(option);
}

}  // namespace

bool TelnetCodec::weOffer(uint8_t option) {
  return option == kBinary || option == kEcho || option == kSuppressGoAhead;
}

bool TelnetCodec::weAccept(uint8_t option) {
  return option == kBinary || option == kSuppressGoAhead || option == kNaws;
}

std::string TelnetCodec::opening() {
  std::string out;
  for (const uint8_t option : {kEcho, kSuppressGoAhead, kBinary}) {
    // An option already on or asked for is skipped, so a second call does not ask again.
    if (ours_[option] != Q::No) continue;
    ours_[option] = Q::WantYes;
    append(out, kWill, option);
  }
  for (const uint8_t option : {kSuppressGoAhead, kBinary, kNaws}) {
    if (theirs_[option] != Q::No) continue;
    theirs_[option] = Q::WantYes;
    append(out, kDo, option);
  }
  return out;
}

std::string TelnetCodec::decode(std::string_view bytes, std::string& replies) {
  std::string data;
  for (const char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    switch (state_) {
      case State::AfterCr:
        // Reset first, because the Data case below may set it anew: CR CR waits for a NUL again,
        // and CR IAC starts a command.
        state_ = State::Data;
        if (byte == 0) break;  // CR NUL is a plain CR
        [[fallthrough]];
      case State::Data:
        if (byte == kIac) {
          state_ = State::Iac;
        } else {
          data += c;
          if (byte == '\r') state_ = State::AfterCr;
        }
        break;
      case State::Iac:
        if (byte == kIac) {
          data += c;
          state_ = State::Data;
        } else if (byte >= kWill && byte <= kDont) {
          verb_ = byte;
          state_ = State::Command;
        } else if (byte == kSb) {
          sub_.clear();
          state_ = State::Sub;
        } else {
          state_ = State::Data;  // NOP, AYT, GA and the like carry nothing for the door
        }
        break;
      case State::Command:
        command(verb_, byte, replies);
        state_ = State::Data;
        break;
      case State::Sub:
        if (byte == kIac) {
          state_ = State::SubIac;
        } else if (sub_.size() < kLongestSubnegotiation) {
          sub_ += c;
        }
        break;
      case State::SubIac:
        if (byte == kSe) {
          subnegotiation();
          state_ = State::Data;
        } else {
          // A doubled IAC is one 255 of the contents, as in a window 255 columns wide; after any
          // other byte the collecting goes on until IAC SE.
          if (byte == kIac && sub_.size() < kLongestSubnegotiation) sub_ += c;
          state_ = State::Sub;
        }
        break;
    }
  }
  return data;
}

// Each side of each option is off, on, or asked for; a request is answered only when it changes
// the option's state, so two sides never answer each other for ever.
void TelnetCodec::command(uint8_t verb, uint8_t option, std::string& replies) {
  const bool wantsOn = verb == kDo || verb == kWill;
  const bool aboutUs = verb == kDo || verb == kDont;
  Q& state = aboutUs ? ours_[option] : theirs_[option];
  const bool allowed = aboutUs ? weOffer(option) : weAccept(option);
  const uint8_t yes = aboutUs ? kWill : kDo, no = aboutUs ? kWont : kDont;
  if (wantsOn) {
    // This is the answer to our own request, so it settles the state and gets no reply.
    if (state == Q::WantYes) {
      state = Q::Yes;
    } else if (state == Q::No) {
      // A refused option stays No, so asking again brings the same refusal.
      if (allowed) state = Q::Yes;
      append(replies, allowed ? yes : no, option);
    }
  } else if (state == Q::WantYes) {
    state = Q::No;
  } else if (state == Q::Yes) {
    state = Q::No;
    append(replies, no, option);
  }
}

void TelnetCodec::subnegotiation() {
  if (sub_.size() != 5 || uint8_t(sub_[0]) != kNaws) return;
  const auto at = [&](size_t i) { return int(uint8_t(sub_[i])); };
  // High byte first: 0 80 0 25 is 80 columns by 25 rows, and 1 4 would be 260.
  const int cols = at(1) << 8 | at(2), rows = at(3) << 8 | at(4);
  // A size with a zero in it leaves the last good one standing.
  if (cols > 0 && rows > 0) window_ = TelnetWindow{cols, rows};
}

void TelnetCodec::encode(std::string_view data, std::string& out) const {
  const bool binary = ours_[kBinary] == Q::Yes;
  out.clear();
  out.reserve(data.size() + data.size() / 16);
  for (size_t i = 0; i < data.size(); ++i) {
    const auto byte = static_cast<uint8_t>(data[i]);
    out += data[i];
    if (byte == kIac) out += data[i];
    if (byte == '\r' && !binary && (i + 1 == data.size() || data[i + 1] != '\n')) out += '\0';
  }
}

}  // namespace kovra::platform
