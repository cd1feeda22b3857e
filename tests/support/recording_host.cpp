/*
 * Each sync is counted before the test's hook sees it, and the null host's own handling comes
 * last.
 */
#include "support/recording_host.h"

namespace kovra::testing {

void RecordingHost::sync(platform::Machine& machine, platform::SyncReason reason) {
  ++syncCounts[size_t(reason)];
  if (onSync) onSync(machine, reason);
  NullHost::sync(machine, reason);
}

void RecordingHost::mouseRead(platform::Machine& machine, const platform::MouseState& returned) {
  if (onMouseRead) onMouseRead(machine, returned);
}

}  // namespace kovra::testing
