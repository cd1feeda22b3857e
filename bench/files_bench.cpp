// Saving, loading and listing .APP files. Saving and loading run in a directory on tmpfs
// (/dev/shm), where the flush to disk costs next to nothing, so the figures leave out the disk;
// the formatting and the reading are also measured on their own, without any file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "files/app_format.h"
#include "files/file_list.h"
#include "files/load_applications.h"
#include "files/save_applications.h"
#include "hosts/headless/null_host.h"
#include "machine/machine.h"
#include "program/program.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;

fs::path FreshDirectory(const char* under) {
  std::string pattern = std::string(under) + "/kovra-bench-XXXXXX";
  if (!mkdtemp(pattern.data())) return fs::temp_directory_path();
  return pattern;
}

// A program on a machine whose files live in a fresh directory, removed afterwards.
struct BenchProgram {
  explicit BenchProgram(const char* under = "/dev/shm")
      : dir(FreshDirectory(under)),
        machine(host, platform::MachineOptions{.directory = dir}),
        program(machine) {}
  ~BenchProgram() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  fs::path dir;
  platform::NullHost host;
  platform::Machine machine;
  Program program;
};

// Every field of every form filled to a full 37 characters, all seven applied for.
void FillAllSevenForms(Program& program) {
  for (int kind = 1; kind <= kKinds; ++kind) {
    for (int field = 1; field <= program.records.FieldCount[kind]; ++field) {
      std::string text = "Kind " + std::to_string(kind) + ", field " + std::to_string(field) + " ";
      text.resize(37, 'x');
      program.records.FieldText[kind][field] = text;
    }
  }
  program.AppliedFor = kAllApplicationBits;
}

void BM_SaveAllSevenForms(benchmark::State& state) {
  BenchProgram bench;
  FillAllSevenForms(bench.program);
  for (auto _ : state) {
    if (!SaveApplications(bench.program)) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveAllSevenForms)->Unit(benchmark::kMicrosecond);

// The same on the real disk, flush included, for comparison.
void BM_SaveAllSevenFormsToDisk(benchmark::State& state) {
  BenchProgram bench(fs::temp_directory_path().c_str());
  FillAllSevenForms(bench.program);
  for (auto _ : state) {
    if (!SaveApplications(bench.program)) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveAllSevenFormsToDisk)->Unit(benchmark::kMicrosecond);

void BM_FormatAllSevenForms(benchmark::State& state) {
  BenchProgram bench;
  FillAllSevenForms(bench.program);
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatApplications(bench.program.records, kAllApplicationBits));
  }
}
BENCHMARK(BM_FormatAllSevenForms)->Unit(benchmark::kMicrosecond);

void BM_LoadAllSevenForms(benchmark::State& state) {
  BenchProgram bench;
  FillAllSevenForms(bench.program);
  SaveApplications(bench.program);
  const std::string name = bench.program.LastFileName;
  for (auto _ : state) {
    if (!LoadApplicationFile(bench.program, name)) state.SkipWithError("load failed");
  }
}
BENCHMARK(BM_LoadAllSevenForms)->Unit(benchmark::kMicrosecond);

void BM_ReadAllSevenForms(benchmark::State& state) {
  BenchProgram bench;
  FillAllSevenForms(bench.program);
  const std::string bytes = FormatApplications(bench.program.records, kAllApplicationBits);
  Records records;
  int appliedFor = 0, currentKind = 0;
  for (auto _ : state) {
    ReadApplications(bytes, records, appliedFor, currentKind);
    benchmark::DoNotOptimize(records);
  }
}
BENCHMARK(BM_ReadAllSevenForms)->Unit(benchmark::kMicrosecond);

// What happens on every key in the list: the directory is listed and both columns drawn.
void BM_ListAndDraw49Names(benchmark::State& state) {
  BenchProgram bench;
  for (int n = 1; n <= kListedFiles; ++n) {
    char name[24];
    std::snprintf(name, sizeof name, "0213%04d.APP", n);
    std::FILE* f = std::fopen((bench.dir / name).c_str(), "wb");
    if (f) std::fclose(f);
  }
  DrawFileListScreen(bench.program);
  FileListState list;
  for (auto _ : state) {
    list.names = ListedApplicationFiles(bench.program);
    DrawFileListEntries(bench.program, list);
    benchmark::DoNotOptimize(list.shownCount);
  }
  if (list.shownCount != kListedFiles) state.SkipWithError("not all names were shown");
}
BENCHMARK(BM_ListAndDraw49Names)->Unit(benchmark::kMicrosecond);

// The frame around the list, drawn when the list opens and after the heart monitor.
void BM_FileListScreen(benchmark::State& state) {
  BenchProgram bench;
  for (auto _ : state) DrawFileListScreen(bench.program);
}
BENCHMARK(BM_FileListScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kovra
