// What the fuzz targets share: a failed expectation stops the run with a message, so libFuzzer
// keeps the input that broke it; and a machine with a headless host for targets that draw.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "hosts/headless/headless_host.h"
#include "hosts/headless/script.h"
#include "machine/machine.h"
#include "program/program.h"

namespace kovra::fuzz {

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: expectation failed: %s\n", file, line, what);
  std::abort();
}

#define FUZZ_EXPECT(condition) \
  ((condition) ? void(0) : ::kovra::fuzz::Fail(#condition, __FILE__, __LINE__))

// A fresh program on a machine driven by an empty headless script; the drawing routines under
// test never poll, so the script is never asked for input.
struct FuzzProgram {
  FuzzProgram() : host(platform::Script{}), machine(host, {}), program(machine) {}
  platform::HeadlessHost host;
  platform::Machine machine;
  Program program;
};

}  // namespace kovra::fuzz
