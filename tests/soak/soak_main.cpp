// kovra_soak: the whole program, headless, on random input for hours of virtual time.
//
//   kovra_soak [--seed N] [--hours H | --minutes M] [--keep DIR]
//
// The script is drawn from the seed (the same seed and length give the same run, checks and
// all), the run starts in a directory holding a few .APP files, and the soak host checks every
// session at its checkpoint: the menu screen is back, the tables and files changed only as the
// session may change them, every saved file reads back to the texts saved, a save on a failing
// disk (armed now and then) changed nothing. At the end it prints the figures and the resident
// memory at the start and at the end. Exit status 0 when everything held. A failing run keeps
// its directory with the script and the starting files (in replay/), where the program itself
// can replay it with `kovra --headless --script ../soak.txt` (without the failing disk).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "hosts/headless/script.h"
#include "machine/machine.h"
#include "machine/screen_dump.h"
#include "program/program.h"
#include "shell/command_loop.h"
#include "shell/disclaimer.h"
#include "shell/exit_sequence.h"
#include "soak/soak_host.h"
#include "soak/soak_plan.h"

namespace {

namespace fs = std::filesystem;
using namespace kovra;
using namespace kovra::soak;

constexpr platform::CivilTime kStart = {1995, 2, 26, 8, 0, 0};
constexpr char kStartText[] = "1995-02-26T08:00:00";
// Memory may grow by this much from the start of the run to its end and still count as flat.
constexpr double kFlatMargin = 1.0 * 1024 * 1024;

// AddressSanitizer holds freed memory back in quarantine, so there the memory only grows.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryMeasurable = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMemoryMeasurable = false;
#else
constexpr bool kMemoryMeasurable = true;
#endif
#else
constexpr bool kMemoryMeasurable = true;
#endif

struct Options {
  uint64_t seed = 1;
  double seconds = 15 * 60;
  std::string keep;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i], value = argv[i + 1];
    if (option == "--seed") {
      options.seed = std::strtoull(value.c_str(), nullptr, 10);
    } else if (option == "--hours") {
      options.seconds = std::atof(value.c_str()) * 3600;
    } else if (option == "--minutes") {
      options.seconds = std::atof(value.c_str()) * 60;
    } else if (option == "--keep") {
      options.keep = value;
    } else {
      return false;
    }
  }
  return argc % 2 == 1 && options.seconds > 0;
}

// The files a user may already have: ours, a complete one, and bad ones of every sort.
void WriteStartingFiles(const fs::path& dir) {
  const auto write = [&](const char* name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  };
  const auto copy = [&](const char* from, const char* name) {
    std::ifstream in(fs::path(KOVRA_TEST_DATA) / from, std::ios::binary);
    std::ofstream(dir / name, std::ios::binary) << in.rdbuf();
  };
  copy("coder_artist.app", "01010900.APP");
  copy("all_seven.app", "01020900.APP");
  write("01030900.APP",
        "stray line, with a comma\n\x1b"
        "COURIER INFORMATION\nLF only\n\x80\xff\x01 binary\n\x1b"
        "ARTIS cut short\r\n" +
            std::string(5000, 'L') + "\r\n");
  write("0104 0900.app", "");
  write("1231-a-name-too-long-for-its-column.app", "\x1bLITERARY INFORMATION\r\nWriter\r\n");
}

double Megabytes(double bytes) {
  return bytes / (1024 * 1024);
}

// The highest resident memory in the first and in the last quarter of the samples.
std::pair<int64_t, int64_t> StartAndEndPeaks(const SoakFigures& figures) {
  const std::span samples(figures.residentBytes.data(), figures.residentSamples);
  if (samples.empty()) return {0, 0};
  const size_t quarter = std::max<size_t>(1, samples.size() / 4);
  int64_t start = 0, end = 0;
  for (size_t i = 0; i < quarter; ++i) start = std::max(start, samples[i].second);
  for (size_t i = samples.size() - quarter; i < samples.size(); ++i)
    end = std::max(end, samples[i].second);
  return {start, end};
}

void PrintFigures(const SoakFigures& figures, double realSeconds) {
  std::printf("virtual time: %.2f h (%.0f s) in %.0f s of real time\n",
              figures.virtualSeconds / 3600, figures.virtualSeconds, realSeconds);
  std::printf("checkpoints passed: %zu\nsessions:", figures.checkpointsPassed);
  for (const auto& [session, count] : figures.sessions)
    std::printf(" %s %d,", SessionName(session), count);
  std::printf("\nsaves: %d written and read back, %d failed on a failing disk, %d of nothing\n",
              figures.savesWritten, figures.failedSaves, figures.savesOfNothing);
  std::printf("opens: %d loads (%d of files this run saved), %d left without loading\n",
              figures.loads, figures.loadsOfOwnSaves, figures.opensWithoutLoad);
  std::printf("heart monitor runs from the menu: %d\n", figures.idleMonitors);
  const auto [start, end] = StartAndEndPeaks(figures);
  std::printf("peak resident memory: %.1f MB at the start, %.1f MB at the end\n", Megabytes(start),
              Megabytes(end));
  const std::span samples(figures.residentBytes.data(), figures.residentSamples);
  if (samples.size() >= 10) {
    std::printf("resident memory through the run (MB, each tenth):");
    for (size_t tenth = 1; tenth <= 10; ++tenth)
      std::printf(" %.1f", Megabytes(double(samples[samples.size() * tenth / 10 - 1].second)));
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: kovra_soak [--seed N] [--hours H | --minutes M] [--keep DIR]\n");
    return 2;
  }
  fs::path dir = options.keep;
  if (dir.empty()) {
    std::string pattern = (fs::temp_directory_path() / "kovra-soak-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    dir = pattern;
  }
  fs::create_directories(dir);
  dir = fs::absolute(dir);
  WriteStartingFiles(dir);

  const SoakPlan plan = PlanSoak(options.seed, options.seconds);
  std::ofstream(dir / "soak.txt", std::ios::binary) << plan.script;
  std::printf("soak: seed %llu, %zu checkpoints, %zu script lines, in %s\n",
              static_cast<unsigned long long>(options.seed), plan.checkpoints.size(),
              size_t(std::count(plan.script.begin(), plan.script.end(), '\n')), dir.c_str());
  std::fflush(stdout);

  // The script's dumps go to the current directory, as in a replay with the program itself.
  fs::current_path(dir);
  const auto began = std::chrono::steady_clock::now();
  SoakHost host(platform::Script::parse(plan.script), plan, dir);
  platform::MachineOptions machineOptions;
  machineOptions.start = kStart;
  machineOptions.directory = dir;
  platform::Machine machine(host, machineOptions);

  int status = 0;
  try {
    // What RunKovra does, with the program handed to the host first so it can check it.
    Program program(machine);
    host.watch(program);
    try {
      if (ShowDisclaimer(program.pc)) {
        StartProgram(program);
        RunCommandLoop(program);
        RunExitSequence(program.pc);
      }
    } catch (const platform::HostClosed&) {
      throw platform::HostAbort(4, "the script ran out before the program ended");
    }
    host.finalCheck(machine);
    const std::string console = platform::consoleText(machine.screen());
    if (console.find("Elund Marrowe") == std::string::npos) {
      throw platform::HostAbort(4, "the program did not end with its notice:\n" + console);
    }
  } catch (const platform::HostAbort& failure) {
    std::printf("SOAK FAILED: %s\n", failure.what());
    status = 1;
  }
  const double realSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  PrintFigures(host.figures(), realSeconds);

  const auto [start, end] = StartAndEndPeaks(host.figures());
  if (!kMemoryMeasurable) {
    std::printf("memory not judged: AddressSanitizer keeps freed memory in quarantine\n");
  } else if (status == 0 && double(end) > double(start) + kFlatMargin) {
    std::printf("SOAK FAILED: memory grew by %.1f MB\n", Megabytes(double(end - start)));
    status = 1;
  }
  if (status != 0) {
    // The files the run started with, for a replay by the program itself.
    fs::create_directories(dir / "replay");
    WriteStartingFiles(dir / "replay");
    std::printf("replay: cd %s/replay && kovra --headless --script ../soak.txt --clock %s\n",
                dir.c_str(), kStartText);
  } else if (options.keep.empty()) {
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(dir);
  }
  std::printf("%s\n", status == 0 ? "soak passed" : "soak failed");
  return status;
}
