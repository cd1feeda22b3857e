// Leaving the program: back to text mode with the ownership notice.
#pragma once

namespace kovra {

struct Program;

void RunExitSequence(Program& program);

}  // namespace kovra
