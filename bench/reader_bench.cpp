// kovra read on a file of all seven forms, every field filled: reading and checking it, and each
// way of showing it. No file is involved; the bytes are made in memory.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "files/app_format.h"
#include "reader/application_reader.h"
#include "reader/read_output.h"

namespace kovra {
namespace {

// All seven sections, every field a full 37 characters with a comma and quotes to escape.
std::string AllSevenFormsFile() {
  Records records;
  for (int kind = 1; kind <= kKinds; ++kind) {
    for (int field = 1; field <= records.FieldCount[kind]; ++field) {
      std::string text = "\"Kind\" " + std::to_string(kind) + ", \x81 " + std::to_string(field);
      text.resize(37, 'x');
      records.FieldText[kind][field] = text;
    }
  }
  return FormatApplications(records, kAllApplicationBits);
}

void BM_ReadAndCheckAllSevenForms(benchmark::State& state) {
  const std::string bytes = AllSevenFormsFile();
  for (auto _ : state) benchmark::DoNotOptimize(ReadApplicationText(bytes));
}
BENCHMARK(BM_ReadAndCheckAllSevenForms)->Unit(benchmark::kMillisecond);

template <typename Show>
void ShowAllSevenForms(benchmark::State& state, Show show) {
  const std::vector<ReadFile> files = {{"12241200.APP", ReadApplicationText(AllSevenFormsFile())}};
  for (auto _ : state) benchmark::DoNotOptimize(show(files));
}

void BM_TextOfAllSevenForms(benchmark::State& state) {
  ShowAllSevenForms(state, [](const auto& files) { return TextOf(files); });
}
BENCHMARK(BM_TextOfAllSevenForms)->Unit(benchmark::kMillisecond);

void BM_JsonOfAllSevenForms(benchmark::State& state) {
  ShowAllSevenForms(state, [](const auto& files) { return JsonOf(files); });
}
BENCHMARK(BM_JsonOfAllSevenForms)->Unit(benchmark::kMillisecond);

void BM_CsvOfAllSevenForms(benchmark::State& state) {
  ShowAllSevenForms(state, [](const auto& files) { return CsvOf(files, 0); });
}
BENCHMARK(BM_CsvOfAllSevenForms)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kovra
