/*
 * Queues key presses on a host that needs no script and checks that a machine receives them one by
 * one, in order, as it polls its keyboard.
 */
#include "hosts/headless/null_host.h"

#include <gtest/gtest.h>

#include <string>

#include "machine/machine.h"

namespace kovra::platform {
namespace {

TEST(NullHost, HandsOverQueuedKeysOneAtAKeyboardPollInOrder) {
  NullHost host;
  Machine machine(host, MachineOptions{});
  host.queue(KeyPress::character('a'));
  host.queue(KeyPress::extended(scan::kUp));
  host.queue(KeyPress::character('b'));

  (void)machine.mouseState();  // only keyboard polls take keys from the queue
  EXPECT_TRUE(machine.keyboard().empty());
  EXPECT_EQ(machine.inkey(), "a");
  // The up arrow arrives as a NUL and its scan code, 72, which is the letter H.
  EXPECT_EQ(machine.inkey(), std::string("\0H", 2));
  EXPECT_EQ(machine.inkey(), "b");
  EXPECT_EQ(machine.inkey(), "");
  EXPECT_EQ(host.queued(), 0u);
}

TEST(NullHost, WaitsForTheBufferToEmptyBeforeTheNextKey) {
  NullHost host;
  Machine machine(host, MachineOptions{});
  machine.keyboard().press(KeyPress::character('x'));
  host.queue(KeyPress::character('y'));

  EXPECT_EQ(machine.inkey(), "x");
  // y is still queued because x was in the buffer at that poll.
  EXPECT_EQ(host.queued(), 1u);
  EXPECT_EQ(machine.inkey(), "y");
}

}  // namespace
}  // namespace kovra::platform
