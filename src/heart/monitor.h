// The heart monitor's run: its state and the pieces it is made of (calibration, screen, beat,
// waiting loop, flatline). Nothing survives from one run to the next.
#pragma once

#include "machine/machine.h"

namespace kovra {

namespace heart {

constexpr int kRestingRate = 64;
constexpr int kRateChange = 4;     // per third beat, and per "+" or "-"
constexpr int kLowestRate = 4;     // "-" stops here, so a beat always has a length
constexpr int kHighestRate = 156;  // a rate above this runs into the flatline
constexpr double kFlatlineSeconds = 3;

constexpr int kHeartAtBeat = 4;     // red
constexpr int kHeartHalfBeat = 12;  // light red
constexpr int kTraceColour = 2;     // green
constexpr int kPlotColour = 15;     // black with the monitor's palette
constexpr int kTextColour = 15;
constexpr int kBaselineY = 170;
constexpr int kRightEdge = 639;

struct Monitor {
  explicit Monitor(platform::Machine& pc);

  platform::Machine& pc;
  platform::Screen& screen;

  int rate = kRestingRate;
  int beatCounter = 1;
  float traceX = 0;
  float step = 0;         // pixels per pass of the waiting loop
  double beatStart = 0;   // seconds on the monotonic clock, so midnight never stalls a beat
  double period = 0;      // seconds
  bool halfBeat = false;  // the heart shows its second colour in this beat
  bool flatline = false;  // the rate has passed its upper limit
  int rateShown = 0;

  // Every wait of the monitor measures elapsed time here.
  double now() { return pc.monotonicSeconds(); }
};

// calibration.cpp: the trace's pixels per waiting-loop pass, measured on the machine's pace.
float CalibratedStep(platform::Machine& pc);

// monitor_screen.cpp
void DrawMonitorScreen(Monitor& monitor);
void DrawHeart(Monitor& monitor, int attribute);
void PrintDate(Monitor& monitor);
void PrintTimeOfDay(Monitor& monitor);
// Moves the trace on, starting again over a cleared band at the right edge, and plots it.
void AdvanceTrace(Monitor& monitor, float pixels);
void DrawBeatComplex(Monitor& monitor);

// beat.cpp
void StartBeat(Monitor& monitor);

// waiting_loop.cpp: false when a key other than "+", "-" and the space bar ended the monitor.
bool WaitOutBeat(Monitor& monitor);

// flatline.cpp
void RunFlatline(Monitor& monitor);

}  // namespace heart
}  // namespace kovra
