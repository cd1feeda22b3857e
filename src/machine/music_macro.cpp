// The music-macro language of PLAY: notes, pauses, tempo, length, octave, articulation and the
// foreground/background switch.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "machine/speaker.h"

namespace kovra::platform {

namespace {

constexpr int kMinOctave = 0, kMaxOctave = 6;
// The longest sound the speaker takes, as SOUND's 65535 clock ticks: a note with a great many
// dots stops growing there instead of lasting for ever (and stalling the caller with it).
constexpr double kLongestSoundSeconds = 65535 * 65536.0 / 1193180.0;

// Reads the macro one character at a time, ignoring blanks and case.
class MacroReader {
 public:
  explicit MacroReader(std::string_view text) : text_(text) {}
  bool done() {
    skipBlanks();
    return pos_ >= text_.size();
  }
  char next() {
    skipBlanks();
    return pos_ < text_.size() ? char(std::toupper(uint8_t(text_[pos_++]))) : '\0';
  }
  char peek() {
    skipBlanks();
    return pos_ < text_.size() ? char(std::toupper(uint8_t(text_[pos_]))) : '\0';
  }
  bool take(char c) {
    if (peek() != c) return false;
    ++pos_;
    return true;
  }
  // A decimal number, or -1 when none follows; very long ones saturate.
  int number() {
    if (!std::isdigit(uint8_t(peek()))) return -1;
    int value = 0;
    while (pos_ < text_.size() && std::isdigit(uint8_t(text_[pos_]))) {
      value = std::min(value * 10 + (text_[pos_] - '0'), 100000);
      ++pos_;
    }
    return value;
  }
  // Each dot adds half of the length again.
  double dots() {
    double factor = 1.0;
    while (take('.')) factor *= 1.5;
    return factor;
  }

 private:
  void skipBlanks() {
    while (pos_ < text_.size() && std::isspace(uint8_t(text_[pos_]))) ++pos_;
  }
  std::string_view text_;
  size_t pos_ = 0;
};

double noteSeconds(const MusicState& state, int length) {
  return (60.0 / state.tempo) * (4.0 / length);
}

double dotted(double seconds, double dots) {
  return std::min(seconds * dots, kLongestSoundSeconds);
}

// Semitone s counted from C of octave 0.
double pitchOf(int semitone) {
  return 440.0 * std::pow(2.0, (semitone - 33) / 12.0);
}

int semitoneInOctave(char letter) {
  static constexpr int kFromC[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  return kFromC[letter - 'A'];
}

bool inRange(int value, int low, int high) {
  return value >= low && value <= high;
}

void addNote(std::vector<MusicEvent>& out, const MusicState& state, double frequency,
             double seconds) {
  const double sounding = seconds * state.articulation;
  out.push_back({MusicEvent::Kind::Sound, frequency, sounding});
  if (seconds > sounding) out.push_back({MusicEvent::Kind::Sound, 0.0, seconds - sounding});
}

void readMusicOption(MacroReader& in, MusicState& state, std::vector<MusicEvent>& out) {
  switch (in.peek()) {
    case 'N':
      state.articulation = 7.0 / 8.0;
      break;
    case 'L':
      state.articulation = 1.0;
      break;
    case 'S':
      state.articulation = 3.0 / 4.0;
      break;
    case 'F':
      out.push_back({MusicEvent::Kind::ForegroundMode});
      break;
    case 'B':
      out.push_back({MusicEvent::Kind::BackgroundMode});
      break;
    default:
      return;  // an M of no known option is skipped alone
  }
  in.next();
}

}  // namespace

std::vector<MusicEvent> parseMusic(std::string_view macro, MusicState& state) {
  std::vector<MusicEvent> out;
  MacroReader in(macro);
  while (!in.done()) {
    const char command = in.next();
    switch (command) {
      case 'A':
      case 'B':
      case 'C':
      case 'D':
      case 'E':
      case 'F':
      case 'G': {
        int semitone = 12 * state.octave + semitoneInOctave(command);
        if (in.take('#') || in.take('+'))
          ++semitone;
        else if (in.take('-'))
          --semitone;
        const int length = in.number();
        const double seconds =
            dotted(noteSeconds(state, inRange(length, 1, 64) ? length : state.length), in.dots());
        addNote(out, state, pitchOf(semitone), seconds);
        break;
      }
      case 'N': {
        const int note = in.number();
        const double seconds = dotted(noteSeconds(state, state.length), in.dots());
        if (note == 0)
          out.push_back({MusicEvent::Kind::Sound, 0.0, seconds});
        else if (inRange(note, 1, 84))
          addNote(out, state, pitchOf(note - 1), seconds);
        break;
      }
      case 'P': {
        const int length = in.number();
        const double seconds =
            dotted(noteSeconds(state, inRange(length, 1, 64) ? length : state.length), in.dots());
        out.push_back({MusicEvent::Kind::Sound, 0.0, seconds});
        break;
      }
      case 'L': {
        const int length = in.number();
        if (inRange(length, 1, 64)) state.length = length;
        break;
      }
      case 'T': {
        const int tempo = in.number();
        if (inRange(tempo, 32, 255)) state.tempo = tempo;
        break;
      }
      case 'O': {
        const int octave = in.number();
        if (inRange(octave, kMinOctave, kMaxOctave)) state.octave = octave;
        break;
      }
      case '<':
        state.octave = std::max(kMinOctave, state.octave - 1);
        break;
      case '>':
        state.octave = std::min(kMaxOctave, state.octave + 1);
        break;
      case 'M':
        readMusicOption(in, state, out);
        break;
      default:
        break;  // anything else is skipped
    }
  }
  return out;
}

}  // namespace kovra::platform
