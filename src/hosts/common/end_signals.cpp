/*
 * Routes three signals to one handler that stores the first in a process-wide variable, which
 * noted() reads; the destructor puts the earlier handlers back.
 */
#include "hosts/common/end_signals.h"

#include <iterator>

namespace kovra::platform {

namespace {

constexpr int kEndSignals[] = {SIGHUP, SIGTERM, SIGINT};

// A handler reaches nothing but process-wide state.
volatile sig_atomic_t notedSignal = 0;

void onEndSignal(int signal) {
  if (notedSignal) {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    // The signal is blocked while its own handler runs, so this one is delivered on return, with
    // the default action.
    raise(signal);
    return;
  }
  notedSignal = signal;
}

}  // namespace

EndSignals::EndSignals() {
  static_assert(std::size(kEndSignals) == std::tuple_size_v<decltype(previous_)>);
  notedSignal = 0;
  struct sigaction action {};
  action.sa_handler = onEndSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < previous_.size(); ++i) {
    // The old action is read first, because it decides whether ours is installed.
    sigaction(kEndSignals[i], nullptr, &previous_[i]);
    if (previous_[i].sa_handler != SIG_IGN) sigaction(kEndSignals[i], &action, nullptr);
  }
}

EndSignals::~EndSignals() {
  for (size_t i = 0; i < previous_.size(); ++i) sigaction(kEndSignals[i], &previous_[i], nullptr);
}

int EndSignals::noted() const {
  return notedSignal;
}

}  // namespace kovra::platform
