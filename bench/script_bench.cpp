// What a headless script costs: parsing, and the memory a long `type` line holds while the
// run goes on (a byte or so a character, not a queue of keys).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "hosts/headless/script.h"

namespace {

using kovra::platform::Script;

size_t heapInUse() {
  return mallinfo2().uordblks;
}

void BM_LongTypeLine(benchmark::State& state) {
  const size_t characters = size_t(state.range(0));
  std::string text = "key Space\ntype ";
  for (size_t i = 0; i < characters; ++i) text += char('a' + i % 26);
  text += "\nkey Esc\n";
  double bytesPerCharacter = 0;
  for (auto _ : state) {
    const size_t before = heapInUse();
    Script script = Script::parse(text);
    benchmark::DoNotOptimize(script);
    bytesPerCharacter = double(heapInUse() - before) / double(characters);
  }
  state.counters["bytes_per_char"] = bytesPerCharacter;
}
BENCHMARK(BM_LongTypeLine)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
