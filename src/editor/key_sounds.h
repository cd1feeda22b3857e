// The sounds of typing into a field: key clicks (with the Key MUSIC option on) and the two
// hidden tunes.
#pragma once

namespace kovra {

struct Program;

// A typed character: one short tone of a random pitch from 40 to 4039 Hz.
void PlayTypedClick(Program& program);
// Backspace: a low 40 Hz thud.
void PlayBackspaceClick(Program& program);
// Tab and Enter: a rising sweep from 300 to 9000 Hz.
void PlayEnterSweep(Program& program);
// ESC: a warble that steps down and jumps up until it reaches 9000 Hz.
void PlayEscWarble(Program& program);

// The hidden tunes of Ctrl+G and Ctrl+Z; both play in the background.
void PlayCtrlGTune(Program& program);
void PlayCtrlZTune(Program& program);

}  // namespace kovra
