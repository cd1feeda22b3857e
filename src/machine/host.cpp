/*
 * Maps a signal to a hang-up: SIGTERM and SIGINT end with status 0, SIGHUP and unlisted signals
 * with 1.
 */
#include "machine/host.h"

#include <signal.h>

namespace kovra::platform {

HostHangUp hangUpBySignal(int signal) {
  switch (signal) {
    case SIGHUP:
      return {1, "the terminal hung up"};
    case SIGTERM:
      return {0, "told to terminate"};
    case SIGINT:
      return {0, "interrupted"};
    default:
      return {1, "ended by signal " + std::to_string(signal)};
  }
}

}  // namespace kovra::platform
