/*
 * Gives the editing keys their sounds, as single tones, runs of tones or music macros played on
 * the machine.
 */
#include "editor/key_sounds.h"

#include <cmath>

#include "machine/machine.h"

namespace kovra {

void PlayTypedClick(platform::Machine& pc) {
  const double frequency = std::floor(pc.rnd() * 4000) + 40;
  pc.sound(frequency, 0.2);
}

void PlayBackspaceClick(platform::Machine& pc) {
  pc.sound(40, 1);
}

void PlayEnterSweep(platform::Machine& pc) {
  for (int frequency = 300; frequency <= 9000; frequency += 300) pc.sound(frequency, 0.1);
}

// Falls by 30 and jumps up 600 at each multiple of 300: 570 down to 330, then 900, 870 and so on.
// The peaks rise by 300, so 9000 is met exactly.
void PlayEscWarble(platform::Machine& pc) {
  int frequency = 600;
  while (frequency != 9000) {
    frequency -= 30;
    if (frequency % 300 == 0) frequency += 600;
    pc.sound(frequency, 0.1);
  }
}

void PlayCtrlGTune(platform::Machine& pc) {
  pc.play("mbl8edcdeel4e");
}

void PlayCtrlZTune(platform::Machine& pc) {
  pc.play("mbo3l4ddl8dl4dl4fl8el4el8dl4dl8c#l4d");
}

}  // namespace kovra
