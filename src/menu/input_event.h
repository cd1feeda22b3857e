// Reads the next key or mouse action on the button screens and names it (KeyName).
#pragma once

#include <string>

namespace kovra {

struct Program;

struct InputReaderState {
  int pulseLevel = 0;
  int pulseStep = 0;
  double lastPulseTime = 0;
  std::string lastResult;
};

// mode 0: nothing pulses; 1: attribute 9 pulses yellow (file list); 2: attribute 11 pulses red.
std::string ReadInputEvent(Program& program, int mode);

}  // namespace kovra
