// The idle-time heart monitor display.
#pragma once

namespace kovra {

struct Program;

void HeartMonitor(Program& program);

}  // namespace kovra
