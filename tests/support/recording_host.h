// A host for tests: the null host, recording every tone and sync. A test can queue keys, or hook
// the sync (to deliver keys at a poll, say) and the mouse read.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "hosts/headless/null_host.h"
#include "machine/machine.h"

namespace kovra::testing {

class RecordingHost : public platform::NullHost {
 public:
  void sync(platform::Machine& machine, platform::SyncReason reason) override;
  void mouseRead(platform::Machine& machine, const platform::MouseState& returned) override;
  void tone(const platform::ToneEvent& event) override { tones.push_back(event); }
  void present(platform::Machine&) override { ++presents; }

  std::function<void(platform::Machine&, platform::SyncReason)> onSync;
  std::function<void(platform::Machine&, const platform::MouseState&)> onMouseRead;

  std::vector<platform::ToneEvent> tones;
  // Syncs per reason, indexed by SyncReason.
  std::array<long, 5> syncCounts{};
  long syncs(platform::SyncReason reason) const { return syncCounts[size_t(reason)]; }
  int presents = 0;
};

}  // namespace kovra::testing
