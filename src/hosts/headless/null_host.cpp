/*
 * Leaves a key queued until a poll finds the buffer empty; other syncs change nothing.
 */
#include "hosts/headless/null_host.h"

#include "machine/machine.h"

namespace kovra::platform {

void NullHost::sync(Machine& machine, SyncReason reason) {
  if (reason != SyncReason::KeyboardPoll || keys_.empty() || !machine.keyboard().empty()) return;
  machine.keyboard().press(keys_.front());
  keys_.pop_front();
}

}  // namespace kovra::platform
