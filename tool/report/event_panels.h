// An event's panels on the report page: each phase's voltage waveform in
// its own plot, the currents together, and the half-cycle RMS envelope of
// every phase, all zoomed to the event with a few cycles either side and
// sharing cursor and zoom; the trigger as a line, the duration as a
// shaded run and the residual as a level.
#ifndef CORVALT_TOOL_REPORT_EVENT_PANELS_H_
#define CORVALT_TOOL_REPORT_EVENT_PANELS_H_

#include <string>
#include <vector>

#include "tool/report/report_page.h"

namespace corvalt {
namespace tool {
namespace report {

// Times are seconds from the observation's start.
struct Trace {
  std::string label;
  int phase = 0;  // ID_PHASE_ value
  bool voltage = true;
  std::string units;  // SI symbol
  std::vector<double> seconds;
  std::vector<double> values;
};

struct EventTiming {
  bool hasTrigger = false;
  double trigger = 0.0;
  bool hasSpan = false;  // the disturbance's start and end
  double start = 0.0;
  double end = 0.0;
  double frequency = 50.0;  // of the supply, for the cycles either side
  bool hasReference = false;
  double reference = 0.0;  // volts
  bool hasResidual = false;
  double residualPercent = 0.0;
  bool hasDuration = false;
  double duration = 0.0;
};

// Cycles shown before the event begins and after it ends.
constexpr double kCyclesAround = 3.0;

// Pixel columns a long waveform is reduced to (min/max per column).
constexpr int kWaveformColumns = 1600;

// The residual and duration in words: "residual 47.7 % of 230 V,
// duration 0.12 s"; parts not known are left out.
std::string EventAnnotation(const EventTiming& timing);

// The event's section. waveforms: sampled values; envelopes: their
// Urms(1/2), one trace per voltage channel.
EventSection BuildEventSection(const std::string& id,
                               const std::string& heading,
                               const EventTiming& timing,
                               const std::vector<Trace>& waveforms,
                               const std::vector<Trace>& envelopes);

}  // namespace report
}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_REPORT_EVENT_PANELS_H_
