// The framed about box in text mode.
#pragma once

#include "program/box_state.h"

namespace kovra::platform {
class Machine;
}

namespace kovra {

void AboutBox(platform::Machine& pc, BoxState& box);

}  // namespace kovra
