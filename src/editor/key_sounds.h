// The sounds of typing into a field: key clicks (with the Key MUSIC option on) and the two
// hidden tunes.
#pragma once

namespace kovra {

namespace platform {
class Machine;
}

// A typed character: one short tone of a random pitch from 40 to 4039 Hz.
void PlayTypedClick(platform::Machine& pc);
// Backspace: a low 40 Hz thud.
void PlayBackspaceClick(platform::Machine& pc);
// Tab and Enter: a rising sweep from 300 to 9000 Hz.
void PlayEnterSweep(platform::Machine& pc);
// ESC: a warble that steps down and jumps up until it reaches 9000 Hz.
void PlayEscWarble(platform::Machine& pc);

// The hidden tunes of Ctrl+G and Ctrl+Z; both play in the background.
void PlayCtrlGTune(platform::Machine& pc);
void PlayCtrlZTune(platform::Machine& pc);

}  // namespace kovra
