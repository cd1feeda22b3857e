/*
 * Draws the monitor's picture: a black plot panel on light grey, the heart above it, date and time
 * below it, and the trace inside. DrawMonitorScreen has to run first, since it sets the mode and
 * palette the other routines rely on. The trace position is kept in traceX, which AdvanceTrace
 * moves and wraps, while DrawBeatComplex only reads it.
 */
#include <cmath>

#include "heart/monitor.h"
#include "services/date_text.h"

namespace kovra::heart {

namespace {
constexpr int kLightGrey = 7, kBlack = 0;  // colours of the 64-colour palette
constexpr int kPlotTop = 16, kPlotBottom = 334;
constexpr int kBandTop = 90, kBandBottom = 280;
constexpr char kHeartSymbol = '\x03';
}  // namespace

Monitor::Monitor(platform::Machine& pc) : pc(pc), screen(pc.screen()) {}

void DrawMonitorScreen(Monitor& monitor) {
  auto& screen = monitor.screen;
  screen.setMode(platform::ScreenMode::Ega640x350);
  screen.setPalette(0, kLightGrey);
  screen.setPalette(kPlotColour, kBlack);
  screen.fillBox(0, kPlotTop, kRightEdge, kPlotBottom, kPlotColour);
  screen.markBackdrop();
}

void DrawHeart(Monitor& monitor, int attribute) {
  monitor.screen.locate(1, 4);
  monitor.screen.setColor(attribute);
  monitor.screen.print(std::string_view(&kHeartSymbol, 1), false);
}

void PrintDate(Monitor& monitor) {
  monitor.screen.locate(25, 3);
  monitor.screen.setColor(kTextColour);
  monitor.screen.print(DateText(monitor.pc), false);
}

void PrintTimeOfDay(Monitor& monitor) {
  monitor.screen.locate(25, 70);
  monitor.screen.setColor(kTextColour);
  monitor.screen.print(monitor.pc.timeText(), false);
  monitor.screen.setColor(kTraceColour);
}

void AdvanceTrace(Monitor& monitor, float pixels) {
  monitor.traceX += pixels;
  if (monitor.traceX >= float(kRightEdge)) {
    monitor.traceX = 0;
    // The band covers the full height of a beat, y 100 to 240, so the old trace goes without
    // redrawing the whole panel.
    monitor.screen.fillBox(0, kBandTop, kRightEdge, kBandBottom, kPlotColour);
    PrintDate(monitor);
    // PrintDate selected the text colour, so the trace colour is chosen again.
    monitor.screen.setColor(kTraceColour);
  }
  monitor.screen.pset(int(std::nearbyint(monitor.traceX)), kBaselineY, kTraceColour);
}

void DrawBeatComplex(Monitor& monitor) {
  // Six strokes, each from the end of the one before: up, down through the baseline, back up,
  // flat, a small bump and back to the baseline.
  static constexpr float kPoints[][2] = {{0.5f, 170}, {5, 100},  {10, 240}, {15, 170},
                                         {20, 170},   {25, 160}, {30, 170}};
  // With traceX at 100 the strokes run from (100.5, 170) to (130, 170); StartBeat adds the 30
  // afterwards.
  const float x = monitor.traceX;
  for (size_t i = 1; i < std::size(kPoints); ++i) {
    monitor.screen.line(x + kPoints[i - 1][0], kPoints[i - 1][1], x + kPoints[i][0], kPoints[i][1],
                        kTraceColour);
  }
}

}  // namespace kovra::heart
