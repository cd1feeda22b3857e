// The framed about box in text mode.
#pragma once

namespace kovra {

struct Program;

void AboutBox(Program& program);

}  // namespace kovra
