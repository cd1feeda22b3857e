// A host with no output: it shows nothing, plays nothing and lets emulated time run as the
// machine counts it. Keys queued on it reach the machine one at a keyboard poll, when the BIOS
// buffer is empty, so a routine under test sees them as typed. Benchmarks and tests build on it.
#pragma once

#include <deque>

#include "machine/host.h"
#include "machine/keyboard.h"

namespace kovra::platform {

class NullHost : public Host {
 public:
  void queue(const KeyPress& key) { keys_.push_back(key); }
  size_t queued() const { return keys_.size(); }

  void sync(Machine& machine, SyncReason reason) override;
  void tone(const ToneEvent&) override {}
  void present(Machine&) override {}

 private:
  std::deque<KeyPress> keys_;
};

}  // namespace kovra::platform
