/*
 * Starts one beat: fixes its length and start time, updates the heart, count and rate on screen,
 * beeps and draws the spike. WaitOutBeat then measures against beatStart and period, and acts on
 * the flatline flag set here.
 */
#include <string>

#include "heart/monitor.h"
#include "machine/text_codec.h"

namespace kovra::heart {

namespace {

constexpr double kBeepHz = 1000, kBeepTicks = 1;
constexpr float kBeatAdvance = 30;  // the width of one beat complex

void showBeatCount(Monitor& monitor) {
  DrawHeart(monitor, kHeartAtBeat);
  monitor.screen.setColor(kTextColour);
  if (monitor.beatCounter < monitor.rate) {
    monitor.screen.print(" = " + platform::formatHashes(monitor.beatCounter), false);
  } else {
    monitor.screen.print(" =   1  ", false);
    monitor.beatCounter = 0;
  }
  // Lets WaitOutBeat change the heart's colour once in the new beat.
  monitor.halfBeat = false;
}

void showRate(Monitor& monitor) {
  if (monitor.rate == monitor.rateShown) return;
  monitor.screen.locate(1, 65);
  monitor.screen.setColor(kTextColour);
  monitor.screen.print("BPM = " + platform::formatHashes(monitor.rate), false);
  monitor.rateShown = monitor.rate;
}

}  // namespace

void StartBeat(Monitor& monitor) {
  // The length of this beat comes from the rate before this beat's rise.
  monitor.period = 60.0 / monitor.rate;
  monitor.beatStart = monitor.now();
  // Without key presses the rate goes from 64 to 68 at beat 3 and reaches 160, the first value
  // above 156, at beat 72.
  if (monitor.beatCounter % 3 == 0) monitor.rate += kRateChange;
  if (monitor.rate > kHighestRate) monitor.flatline = true;
  showBeatCount(monitor);
  showRate(monitor);
  monitor.pc.sound(kBeepHz, kBeepTicks);
  monitor.screen.setColor(kTraceColour);
  ++monitor.beatCounter;
  DrawBeatComplex(monitor);
  // This may pass the right edge; the next AdvanceTrace then starts again at 0.
  monitor.traceX += kBeatAdvance;
}

}  // namespace kovra::heart
