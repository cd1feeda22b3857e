#include "editor/key_sounds.h"

#include <cmath>

#include "program/program.h"

namespace kovra {

void PlayTypedClick(Program& program) {
  const double frequency = std::floor(program.pc.rnd() * 4000) + 40;
  program.pc.sound(frequency, 0.2);
}

void PlayBackspaceClick(Program& program) {
  program.pc.sound(40, 1);
}

void PlayEnterSweep(Program& program) {
  for (int frequency = 300; frequency <= 9000; frequency += 300) program.pc.sound(frequency, 0.1);
}

void PlayEscWarble(Program& program) {
  int frequency = 600;
  while (frequency != 9000) {
    frequency -= 30;
    if (frequency % 300 == 0) frequency += 600;
    program.pc.sound(frequency, 0.1);
  }
}

void PlayCtrlGTune(Program& program) {
  program.pc.play("mbl8edcdeel4e");
}

void PlayCtrlZTune(Program& program) {
  program.pc.play("mbo3l4ddl8dl4dl4fl8el4el8dl4dl8c#l4d");
}

}  // namespace kovra
