// The telnet protocol of a door's socket, as far as a full-screen door needs it: the door echoes
// and runs in character mode (will echo, suppress go-ahead), both sides send eight-bit bytes
// (binary transmission), and the caller's window size comes in by NAWS. Every other option is
// refused. Pure: bytes in, data and replies out, so each exchange can be tested from a table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kovra::platform {

struct TelnetWindow {
  int cols = 0, rows = 0;
  bool operator==(const TelnetWindow&) const = default;
};

class TelnetCodec {
 public:
  static constexpr uint8_t kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251, kSb = 250,
                           kSe = 240;
  static constexpr uint8_t kBinary = 0, kEcho = 1, kSuppressGoAhead = 3, kNaws = 31;
  // A subnegotiation longer than this is not one we read; the rest of it is skipped.
  static constexpr size_t kLongestSubnegotiation = 64;

  // What the door asks for as the connection starts.
  std::string opening();
  // Takes bytes from the socket: returns the caller's data (IAC IAC as one 255, commands and
  // CR NUL's NUL left out) and appends what must be sent back to `replies`.
  std::string decode(std::string_view bytes, std::string& replies);
  // The door's bytes as they go on the wire: IAC doubled, and a CR not followed by LF sent as
  // CR NUL unless the caller accepted binary transmission.
  std::string encode(std::string_view data) const {
    std::string out;
    encode(data, out);
    return out;
  }
  // The same into `out` (replacing what it held), whose buffer a caller keeps.
  void encode(std::string_view data, std::string& out) const;

  // What the decoder holds from one call to the next (an unfinished subnegotiation): never more
  // than kLongestSubnegotiation, whatever a caller sends.
  size_t heldBytes() const { return sub_.size(); }
  // The window size the caller last reported.
  std::optional<TelnetWindow> window() const { return window_; }
  // The caller has answered the window-size request (either way).
  bool windowAnswered() const { return theirs_[kNaws] != Q::WantYes; }

 private:
  enum class Q : uint8_t { No, Yes, WantYes };
  enum class State : uint8_t { Data, Iac, Command, Sub, SubIac, AfterCr };

  void command(uint8_t verb, uint8_t option, std::string& replies);
  void subnegotiation();
  static bool weOffer(uint8_t option);
  static bool weAccept(uint8_t option);

  State state_ = State::Data;
  uint8_t verb_ = 0;
  std::string sub_;
  std::array<Q, 256> ours_{}, theirs_{};  // options on the door's side, and on the caller's
  std::optional<TelnetWindow> window_;
};

}  // namespace kovra::platform
