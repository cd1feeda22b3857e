// The main command loop: show the menu screen and carry out the chosen command.
#pragma once

#include <string>

namespace kovra {

struct Program;

// Sets up the program-wide tables after the disclaimer (mouse reset, menu table).
void StartProgram(Program& program);
// Runs menu screen and commands until QUIT.
void RunCommandLoop(Program& program);
// Carries out one command word as the menu dispatches it.
void CarryOutCommand(Program& program, const std::string& command);

}  // namespace kovra
