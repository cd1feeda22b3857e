#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "machine/speaker.h"
#include "support/recording_host.h"

namespace kovra::platform {
namespace {

// The A of octave o is 440 Hz at o = 2 and doubles with every octave above.
constexpr double kA4 = 1760, kA2 = 440;
// A semitone above or below a pitch.
double up(double hz, int semitones) {
  return hz * std::pow(2.0, semitones / 12.0);
}

struct Sound {
  double frequency, duration;
};

struct MusicCase {
  const char* macro;
  std::vector<Sound> sounds;
};

std::vector<Sound> soundsOf(const std::vector<MusicEvent>& events) {
  std::vector<Sound> out;
  for (const MusicEvent& e : events)
    if (e.kind == MusicEvent::Kind::Sound) out.push_back({e.frequency, e.duration});
  return out;
}

class MusicMacro : public ::testing::TestWithParam<MusicCase> {};

TEST_P(MusicMacro, PlaysTheseSounds) {
  MusicState state;
  const std::vector<Sound> got = soundsOf(parseMusic(GetParam().macro, state));
  const std::vector<Sound>& want = GetParam().sounds;
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].frequency, want[i].frequency, 1e-9) << "sound " << i;
    EXPECT_NEAR(got[i].duration, want[i].duration, 1e-12) << "sound " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, MusicMacro,
    ::testing::Values(
        // Defaults T120 L4 O4 MN: a quarter lasts 0.5 s, 7/8 of it sounding.
        MusicCase{"A", {{kA4, 0.4375}, {0, 0.0625}}}, MusicCase{"MS A", {{kA4, 0.375}, {0, 0.125}}},
        MusicCase{"MLA", {{kA4, 0.5}}}, MusicCase{"ML MN A", {{kA4, 0.4375}, {0, 0.0625}}},
        // Tempo and length.
        MusicCase{"ML T60 A", {{kA4, 1.0}}}, MusicCase{"ML T240 L1 A", {{kA4, 1.0}}},
        MusicCase{"ML L8 A A", {{kA4, 0.25}, {kA4, 0.25}}},
        MusicCase{"ML A8 A", {{kA4, 0.25}, {kA4, 0.5}}},  // a note's own length is its alone
        MusicCase{"ML A64", {{kA4, 0.5 / 16}}},
        // Dots: each one adds half again.
        MusicCase{"ML A.", {{kA4, 0.75}}}, MusicCase{"ML A..", {{kA4, 1.125}}},
        MusicCase{"ML A8.", {{kA4, 0.375}}}, MusicCase{"ML L2 A.", {{kA4, 1.5}}},
        // Octaves, clamped to 0..6.
        MusicCase{"ML O2 A", {{kA2, 0.5}}}, MusicCase{"ML < A", {{kA4 / 2, 0.5}}},
        MusicCase{"ML > A", {{kA4 * 2, 0.5}}}, MusicCase{"ML O6 > A", {{kA2 * 16, 0.5}}},
        MusicCase{"ML O0 < A", {{kA2 / 4, 0.5}}}, MusicCase{"ML O0 C", {{up(kA2 / 4, -9), 0.5}}},
        // Sharps and flats; C- is the B below and B# the C above.
        MusicCase{"ML A# A+ B-", {{up(kA4, 1), 0.5}, {up(kA4, 1), 0.5}, {up(kA4, 1), 0.5}}},
        MusicCase{"ML C- B#", {{up(kA4, -10), 0.5}, {up(kA4, 3), 0.5}}},
        MusicCase{"ML C D E F G B",
                  {{up(kA4, -9), 0.5},
                   {up(kA4, -7), 0.5},
                   {up(kA4, -5), 0.5},
                   {up(kA4, -4), 0.5},
                   {up(kA4, -2), 0.5},
                   {up(kA4, 2), 0.5}}},
        MusicCase{"ML C#8.", {{up(kA4, -8), 0.375}}},
        // N: note n is the (n-1)th semitone above the C of octave 0; N0 is a pause.
        MusicCase{"ML N34 N1 N84", {{kA2, 0.5}, {up(kA2 / 4, -9), 0.5}, {up(kA2 * 16, 2), 0.5}}},
        MusicCase{"ML N0 N85 N", {{0, 0.5}}}, MusicCase{"N34.", {{kA2, 0.65625}, {0, 0.09375}}},
        // Pauses take no articulation.
        MusicCase{"P4 P8. P", {{0, 0.5}, {0, 0.375}, {0, 0.5}}},
        // Case, blanks and unknown characters; values out of range change nothing.
        MusicCase{"ml t60 l2 o2 a", {{kA2, 2.0}}}, MusicCase{"ML X;A", {{kA4, 0.5}}},
        MusicCase{"ML T31 T256 L0 L65 O7 A", {{kA4, 0.5}}}, MusicCase{"", {}},
        // The program's own tunes.
        MusicCase{"mbl8edcdeel4e",
                  {{up(kA4, -5), 0.21875},
                   {0, 0.03125},
                   {up(kA4, -7), 0.21875},
                   {0, 0.03125},
                   {up(kA4, -9), 0.21875},
                   {0, 0.03125},
                   {up(kA4, -7), 0.21875},
                   {0, 0.03125},
                   {up(kA4, -5), 0.21875},
                   {0, 0.03125},
                   {up(kA4, -5), 0.21875},
                   {0, 0.03125},
                   {up(kA4, -5), 0.4375},
                   {0, 0.0625}}}));

TEST(MusicMacro, RunningStateCarriesOverToTheNextString) {
  MusicState state;
  parseMusic("T60 L8 O2 ML", state);
  const std::vector<Sound> sounds = soundsOf(parseMusic("A", state));
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_NEAR(sounds[0].frequency, kA2, 1e-9);
  EXPECT_NEAR(sounds[0].duration, 0.5, 1e-12);
}

TEST(MusicMacro, ModeSwitchesComeInTheirPlace) {
  MusicState state;
  const std::vector<MusicEvent> events = parseMusic("ML A MB A MF", state);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].kind, MusicEvent::Kind::Sound);
  EXPECT_EQ(events[1].kind, MusicEvent::Kind::BackgroundMode);
  EXPECT_EQ(events[2].kind, MusicEvent::Kind::Sound);
  EXPECT_EQ(events[3].kind, MusicEvent::Kind::ForegroundMode);
}

class MachinePlay : public ::testing::Test {
 protected:
  testing::RecordingHost host;
  Machine machine{host, {}};
};

TEST_F(MachinePlay, ForegroundTuneHoldsTheCallerAndLogsEveryNoteAndPause) {
  machine.play("L8 CD P8");
  EXPECT_EQ(machine.clock().elapsedMicros(), 750000);
  const std::vector<ToneEvent> want = {{0.0, up(kA4, -9), 0.21875},
                                       {0.21875, 0, 0.03125},
                                       {0.25, up(kA4, -7), 0.21875},
                                       {0.46875, 0, 0.03125},
                                       {0.5, 0, 0.25}};
  ASSERT_EQ(host.tones.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(host.tones[i].start, want[i].start, 1e-9) << i;
    EXPECT_NEAR(host.tones[i].frequency, want[i].frequency, 1e-9) << i;
    EXPECT_NEAR(host.tones[i].duration, want[i].duration, 1e-12) << i;
  }
}

TEST_F(MachinePlay, BackgroundTuneLetsTheCallerGoOn) {
  machine.play("mbo3l4ddl8dl4dl4fl8el4el8dl4dl8c#l4d");
  EXPECT_EQ(machine.clock().elapsedMicros(), 0);
  EXPECT_EQ(host.tones.size(), 22u);  // 11 notes, each with its articulation pause
}

TEST_F(MachinePlay, MusicModeIsSharedWithTones) {
  machine.play("MB");
  machine.sound(440, 18.2);
  EXPECT_EQ(machine.clock().elapsedMicros(), 0);  // background: no wait
  machine.play("MF");
  machine.sound(440, 18.2);  // foreground: waits for the queued tone and its own
  EXPECT_NEAR(machine.clock().elapsedSeconds(), 2 * 18.2 * kTickSeconds, 1e-6);
}

TEST_F(MachinePlay, RunningStateCarriesOverBetweenCalls) {
  machine.play("T60 L2 ML");
  machine.play("A");
  EXPECT_EQ(machine.clock().elapsedMicros(), 2000000);
  ASSERT_EQ(host.tones.size(), 1u);
  EXPECT_NEAR(host.tones[0].frequency, kA4, 1e-9);
}

}  // namespace
}  // namespace kovra::platform
