// Waveform and envelope panels of one event.
#include "tool/report/event_panels.h"

#include <algorithm>
#include <cmath>

#include "tool/report/event_table.h"
#include "tool/report/minmax_reduce.h"
#include "tool/report/phase_colors.h"

namespace corvalt {
namespace tool {
namespace report {
namespace {

// Turns one event's timing and traces into a report section: a time window is chosen, the traces
// are cut to it, and the samples become plots in milliseconds. BuildEventSection gets the window
// once from EventWindow and hands it to both TracePlot and MarkEvent; as both subtract the same
// origin, curves and marks stay aligned. Envelopes are added first, then voltages, then currents,
// and a plot without samples is dropped. SharedRange has to come last, since it reads the first
// and last x of each plot that is left. Traces are passed around as pointers into the caller's
// vectors, while the plots hold their own values.
struct Window {
  double origin = 0.0;  // shown as 0 ms: the trigger, else the start
  const char* xLabel = "time from observation start [ms]";
  double from = -INFINITY;
  double to = INFINITY;
};

// With neither span nor trigger the window stays infinite and the origin 0, so whole traces are
// shown. A span from 2.0 to 2.12 s at 50 Hz gives 1.94 to 2.18 s, three cycles of 20 ms either
// side.
Window EventWindow(const EventTiming& timing) {
  Window window;
  // A frequency of zero or less counts as 50 Hz, which keeps the division finite.
  const double cycle =
      timing.frequency > 0 ? 1.0 / timing.frequency : 1.0 / 50.0;
  if (timing.hasSpan) {
    window.from = timing.start - kCyclesAround * cycle;
    window.to = timing.end + kCyclesAround * cycle;
    window.origin = timing.start;
    window.xLabel = "time from event start [ms]";
  }
  // Comes after the span so that the trigger wins as origin and label. Next to a span it can only
  // move the start earlier: a trigger at 1.9 s with a span from 2.0 s at 50 Hz moves it from 1.94
  // to 1.84 s. The end stays that of the span.
  if (timing.hasTrigger) {
    window.origin = timing.trigger;
    window.xLabel = "time from trigger [ms]";
    window.from = std::min(window.from, timing.trigger - kCyclesAround * cycle);
    // Without a span the end of the event is not known, so ten cycles after the trigger are shown,
    // 0.2 s at 50 Hz.
    if (!timing.hasSpan) window.to = timing.trigger + 10 * cycle;
  }
  return window;
}

// The samples of trace within the window, as ms from its origin, reduced
// for display when long.
Plot TracePlot(const std::vector<const Trace*>& traces, const Window& window) {
  Plot plot;
  plot.xLabel = window.xLabel;
  // Without a first trace there are no times to read; the empty plot is dropped by the caller.
  if (traces.empty()) return plot;
  const Trace& first = *traces[0];
  // Trims from both ends, which relies on times in ascending order. Samples exactly on a bound are
  // kept; if none lies inside, begin meets end and x stays empty.
  size_t begin = 0;
  size_t end = first.seconds.size();
  while (begin < end && first.seconds[begin] < window.from) ++begin;
  while (end > begin && first.seconds[end - 1] > window.to) --end;
  std::vector<double> x;
  x.reserve(end - begin);
  for (size_t i = begin; i < end; ++i) {
    x.push_back((first.seconds[i] - window.origin) * 1e3);
  }
  // Sized before the loop: ys keeps pointers to the elements, and growing the vector would leave
  // them dangling.
  std::vector<std::vector<double>> cut(traces.size());
  std::vector<const std::vector<double>*> ys;
  for (size_t t = 0; t < traces.size(); ++t) {
    const std::vector<double>& v = traces[t]->values;
    for (size_t i = begin; i < end; ++i) {
      // A trace with fewer values than times is filled with NAN, so each column is as long as x.
      cut[t].push_back(i < v.size() ? v[i] : NAN);
    }
    ys.push_back(&cut[t]);
  }
  // All traces are reduced in one call because they go on sharing one x in the plot.
  Reduced reduced = ReduceMinMax(x, ys, kWaveformColumns);
  plot.x = std::move(reduced.x);
  for (size_t t = 0; t < traces.size(); ++t) {
    PlotLine line;
    line.label = traces[t]->label;
    line.color = PhaseColor(traces[t]->phase);
    line.dashed = IsLineToLine(traces[t]->phase);
    line.y = std::move(reduced.y[t]);
    plot.lines.push_back(std::move(line));
  }
  return plot;
}

// The first trace's units stand for the whole group; no traces or no units give an empty text, so
// the label has no empty brackets.
std::string UnitsOf(const std::vector<const Trace*>& traces) {
  return traces.empty() || traces[0]->units.empty()
             ? std::string()
             : " [" + traces[0]->units + "]";
}

// Adds the span before the trigger, each only if known. With both at 2.0 s and an end at 2.12 s,
// the span runs from 0 to 120 ms and the trigger sits at 0.
void MarkEvent(const EventTiming& timing, const Window& window, Plot* plot) {
  if (timing.hasSpan) {
    PlotMark span;
    span.from = (timing.start - window.origin) * 1e3;
    span.to = (timing.end - window.origin) * 1e3;
    // This duration is the length of the span drawn, while EventAnnotation prints timing.duration,
    // which is a separate field.
    span.label =
        "duration " + ReadableNumber(timing.end - timing.start, 4) + " s";
    plot->marks.push_back(span);
  }
  if (timing.hasTrigger) {
    PlotMark trigger;
    // Equal ends make the mark a line instead of a shaded run.
    trigger.from = trigger.to = (timing.trigger - window.origin) * 1e3;
    trigger.label = "trigger";
    plot->marks.push_back(trigger);
  }
}

// Where traces share a time base they share a plot; the first trace's
// times stand for all, so traces of another length go in their own plot.
std::vector<std::vector<const Trace*>> SameTimes(
    const std::vector<const Trace*>& traces) {
  std::vector<std::vector<const Trace*>> groups;
  for (const Trace* trace : traces) {
    bool placed = false;
    for (std::vector<const Trace*>& group : groups) {
      // Times are compared exactly, value by value, so equal length alone is not enough. Groups
      // keep the order in which their first trace came.
      if (group[0]->seconds == trace->seconds) {
        group.push_back(trace);
        placed = true;
        break;
      }
    }
    if (!placed) groups.push_back({trace});
  }
  return groups;
}

// The plots of an event start on one x range, the widest their data
// cover, so that envelope and waveforms line up.
void SharedRange(std::vector<Plot>* plots) {
  // front and back need a plot with samples, which holds because empty plots never reach the
  // section.
  double from = INFINITY;
  double to = -INFINITY;
  for (const Plot& plot : *plots) {
    from = std::min(from, plot.x.front());
    to = std::max(to, plot.x.back());
  }
  // Also true without plots, where from is still above to, and for a lone sample, where both are
  // equal; the plots then get no fixed range.
  if (!(from < to)) return;
  for (Plot& plot : *plots) {
    plot.hasXRange = true;
    plot.xFrom = from;
    plot.xTo = to;
  }
}

}  // namespace

std::string EventAnnotation(const EventTiming& timing) {
  std::string text;
  if (timing.hasResidual) {
    text = "residual " + ReadableNumber(timing.residualPercent, 3) + " %";
    // The reference is only named as the base of a residual; alone it adds nothing to the text.
    if (timing.hasReference) {
      text += " of " + ReadableNumber(timing.reference, 6) + " V";
    }
  }
  if (timing.hasDuration) {
    if (!text.empty()) text += ", ";
    text += "duration " + ReadableNumber(timing.duration, 4) + " s";
  }
  return text;
}

EventSection BuildEventSection(const std::string& id,
                               const std::string& heading,
                               const EventTiming& timing,
                               const std::vector<Trace>& waveforms,
                               const std::vector<Trace>& envelopes) {
  EventSection section;
  section.id = id;
  section.heading = heading;
  section.annotation = EventAnnotation(timing);
  section.hasResidual = timing.hasResidual;
  section.residualPercent = timing.residualPercent;
  section.hasDuration = timing.hasDuration;
  section.durationSeconds = timing.duration;
  const Window window = EventWindow(timing);

  // These point into waveforms and envelopes, which outlive them as they are the caller's.
  std::vector<const Trace*> voltages;
  std::vector<const Trace*> currents;
  for (const Trace& trace : waveforms) {
    (trace.voltage ? voltages : currents).push_back(&trace);
  }
  std::vector<const Trace*> rms;
  for (const Trace& trace : envelopes) rms.push_back(&trace);

  int count = 0;
  auto add = [&](Plot plot, const std::string& title, const std::string& y) {
    // The number goes up even when the plot is then dropped, so ids stay unique but may skip a
    // number.
    plot.id = id + "-plot-" + std::to_string(count++);
    plot.title = title;
    plot.yLabel = y;
    // All plots of the event carry the same key, the section's id, which differs from the key of a
    // section with another id.
    plot.sync = id;
    MarkEvent(timing, window, &plot);
    if (!plot.x.empty()) section.plots.push_back(std::move(plot));
  };
  for (const std::vector<const Trace*>& group : SameTimes(rms)) {
    Plot plot = TracePlot(group, window);
    if (timing.hasResidual && timing.hasReference) {
      // The percentage becomes volts, the unit of the curve: 47.7 % of 230 V is drawn at 109.71 V.
      // That takes both residual and reference.
      plot.levels.push_back(
          {timing.residualPercent / 100.0 * timing.reference,
           "residual " + ReadableNumber(timing.residualPercent, 3) + " %"});
    }
    // These limits need only the reference: for 230 V they lie at 207 and 253 V.
    if (timing.hasReference) {
      plot.levels.push_back({0.9 * timing.reference, "90 % (dip)"});
      plot.levels.push_back({1.1 * timing.reference, "110 % (swell)"});
    }
    add(std::move(plot), "Half-cycle RMS, Urms(1/2)",
        "RMS voltage" + UnitsOf(group));
  }
  for (const Trace* trace : voltages) {
    add(TracePlot({trace}, window), trace->label + " waveform",
        "voltage" + UnitsOf({trace}));
  }
  // Currents on different time bases get a plot each, under the same title.
  for (const std::vector<const Trace*>& group : SameTimes(currents)) {
    add(TracePlot(group, window), "Current waveforms",
        "current" + UnitsOf(group));
  }
  // Envelopes count as plots too, so the note appears only when nothing at all could be drawn.
  if (section.plots.empty()) {
    section.notes.push_back("No waveform values in the event's window.");
  }
  SharedRange(&section.plots);
  return section;
}

}  // namespace report
}  // namespace tool
}  // namespace corvalt
