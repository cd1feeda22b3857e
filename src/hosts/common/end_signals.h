// SIGHUP, SIGTERM and SIGINT noted for a host that looks for them at its poll points and then
// cuts the run off (HostHangUp), so that unsaved input is saved. The handler only stores the
// signal; asked a second time, the run ends at once as the signal's default does. Signals the
// run was started to ignore (nohup) stay ignored. One object at a time.
#pragma once

#include <signal.h>

#include <array>

namespace kovra::platform {

class EndSignals {
 public:
  EndSignals();
  ~EndSignals();
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;

  // The signal that asked the run to end, 0 while none did.
  int noted() const;

 private:
  std::array<struct sigaction, 3> previous_{};
};

}  // namespace kovra::platform
