// A host that does nothing, for benchmarks: the figures are the program's own work.
#pragma once

#include "platform/host.h"

namespace kovra {

class QuietHost : public platform::Host {
 public:
  void sync(platform::Machine&, platform::SyncReason) override {}
  void tone(const platform::ToneEvent&) override {}
  void present(platform::Machine&) override {}
};

}  // namespace kovra
