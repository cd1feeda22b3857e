// What the terminal host sends down the line: bytes per keystroke echo in a form and per full
// screen (the whole program run on a scripted machine, pictures taken at the host's 30 a second
// of emulated time), and the time to turn one full screen into terminal cells and bytes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "hosts/headless/headless_host.h"
#include "hosts/headless/script.h"
#include "hosts/terminal/terminal_host.h"
#include "hosts/terminal/terminal_picture.h"
#include "machine/machine.h"
#include "shell/shell.h"

namespace {

using namespace kovra::platform;

// The menu, a form typed into key by key and left idle, both help pages, the file list and the
// heart monitor after a minute on the menu.
std::string BenchScript() {
  std::string script = "key Space\nwait 5\nkey Down Enter\nwait 1\n";
  for (const char* field : {"Zed the Coder of Nowhere", "Ann Lee", "12 Harbour Road"}) {
    for (const char* c = field; *c; ++c) {
      script += (*c == ' ' ? std::string("key Space") : std::string("type ") + *c) + "\nwait 0.2\n";
    }
    script += "key Enter\nwait 0.2\n";
  }
  return script +
         "wait 3\nkey Esc\nwait 5\n"
         "key Down Down Right Enter\nwait 1\nkey Space\nwait 1\nkey Space\nwait 5\n"
         "key Up Up Up\nkey Enter\nwait 2\nkey Esc\nwait 5\n"
         "wait 65\nkey Space\nwait 5\n"
         "key Esc\n";
}

struct Figures {
  size_t echoFrames = 0, echoBytes = 0, echoMax = 0;
  size_t fullMax = 0, menuFull = 0, formFull = 0;
  size_t formIdleBytes = 0;
  int64_t formIdleMicros = 0;
  size_t total = 0;
};

// The headless host with a terminal picture beside it: every 1/30 s of emulated time the
// picture is drawn as the terminal host would, and the bytes are counted.
class MeasuringHost : public HeadlessHost {
 public:
  MeasuringHost(ColourDepth depth, Figures& figures)
      : HeadlessHost(Script::parse(BenchScript())),
        depth_(depth),
        picture_(depth),
        figures_(figures) {}

  void sync(Machine& machine, SyncReason reason) override {
    Keyboard& keyboard = machine.keyboard();
    if (keyboard.pending() < pendingAfterSync_) keyTaken_ = true;
    const int64_t now = machine.clock().elapsedMicros();
    if (now - lastFrame_ >= TerminalHost::kFrameMicros && picture_.pending(machine.screen())) {
      frame(machine, now);
    }
    try {
      HeadlessHost::sync(machine, reason);
    } catch (...) {
      pendingAfterSync_ = keyboard.pending();
      throw;
    }
    pendingAfterSync_ = keyboard.pending();
  }

 private:
  void frame(Machine& machine, int64_t now) {
    Screen& screen = machine.screen();
    const bool inForm = screen.mode() == ScreenMode::Vga640x480 && formShowing(screen);
    const size_t bytes = picture_.draw(screen).size();
    figures_.total += bytes;
    if (keyTaken_ && inForm && formBefore_) {
      ++figures_.echoFrames;
      figures_.echoBytes += bytes;
      figures_.echoMax = std::max(figures_.echoMax, bytes);
    } else if (inForm) {
      figures_.formIdleBytes += bytes;
      figures_.formIdleMicros += now - lastFrame_;
    }
    keyTaken_ = false;
    formBefore_ = inForm;
    lastFrame_ = now;

    // What the same screen costs on a terminal that shows nothing yet.
    Screen copy = screen;
    const size_t full = TerminalPicture(depth_).draw(copy).size();
    figures_.fullMax = std::max(figures_.fullMax, full);
    if (inForm) figures_.formFull = std::max(figures_.formFull, full);
    if (!inForm && screen.mode() == ScreenMode::Vga640x480 && menuShowing(screen)) {
      figures_.menuFull = std::max(figures_.menuFull, full);
    }
  }
  static bool rowHas(const Screen& screen, int row, const std::string& text) {
    std::string shown;
    for (int col = 1; col <= 80; ++col) shown += char(screen.readChar(row, col));
    return shown.find(text) != std::string::npos;
  }
  static bool formShowing(const Screen& screen) { return rowHas(screen, 5, "Handle:"); }
  static bool menuShowing(const Screen& screen) { return rowHas(screen, 21, "Navigation"); }

  ColourDepth depth_;
  TerminalPicture picture_;
  Figures& figures_;
  size_t pendingAfterSync_ = 0;
  bool keyTaken_ = false;
  bool formBefore_ = false;  // the last picture showed a form already
  int64_t lastFrame_ = -TerminalHost::kFrameMicros;
};

void TerminalBytes(benchmark::State& state) {
  const ColourDepth depth = state.range(0) ? ColourDepth::TrueColour : ColourDepth::Palette256;
  Figures figures;
  std::string pattern = (std::filesystem::temp_directory_path() / "kovra-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const std::filesystem::path directory = pattern;
  for (auto _ : state) {
    figures = {};
    MeasuringHost host(depth, figures);
    MachineOptions options;
    options.start = CivilTime{1995, 2, 26, 12, 0, 0};
    options.directory = directory;
    Machine machine(host, options);
    try {
      kovra::RunKovra(machine);
    } catch (const HostClosed&) {
    }
  }
  state.counters["echo_bytes_mean"] =
      double(figures.echoBytes) / double(std::max<size_t>(1, figures.echoFrames));
  state.counters["echo_bytes_max"] = double(figures.echoMax);
  state.counters["full_screen_bytes_max"] = double(figures.fullMax);
  state.counters["menu_full_bytes"] = double(figures.menuFull);
  state.counters["form_full_bytes"] = double(figures.formFull);
  state.counters["form_idle_bytes_per_s"] =
      figures.formIdleMicros ? double(figures.formIdleBytes) * 1e6 / double(figures.formIdleMicros)
                             : 0;
  std::filesystem::remove_all(directory);
  state.SetLabel(depth == ColourDepth::TrueColour ? "24-bit colour" : "256 colours");
}
BENCHMARK(TerminalBytes)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

// Turning a whole screen (the menu, drawn by the program) into terminal bytes from scratch.
void FullScreenPicture(benchmark::State& state) {
  Figures unused;
  MeasuringHost host(ColourDepth::TrueColour, unused);
  Machine machine(host, {});
  Screen& screen = machine.screen();
  screen.setMode(ScreenMode::Vga640x480);
  for (int i = 0; i < 400; ++i) {
    screen.circle(37 * i % 640, 91 * i % 480, i % 9 + 1, i % 15 + 1);
    screen.box(53 * i % 640, 17 * i % 480, 53 * i % 640 + 6, 17 * i % 480 + 6, i % 7 + 8);
  }
  screen.locate(6, 12);
  screen.print("New      Open      Save", false);
  for (auto _ : state) {
    Screen copy = screen;
    TerminalPicture picture(ColourDepth::TrueColour);
    benchmark::DoNotOptimize(picture.draw(copy));
  }
}
BENCHMARK(FullScreenPicture)->Unit(benchmark::kMicrosecond);

}  // namespace
