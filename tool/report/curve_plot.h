// The events of a report on the voltage tolerance curves (ITIC, SEMI
// F47): each event a point at its duration and residual voltage over the
// curves' steps, on a logarithmic time axis.
#ifndef CORVALT_TOOL_REPORT_CURVE_PLOT_H_
#define CORVALT_TOOL_REPORT_CURVE_PLOT_H_

#include <functional>
#include <string>
#include <vector>

#include "tool/report/plot.h"

namespace corvalt {
namespace tool {
namespace report {

struct CurvePoint {
  double seconds = 0.0;
  double percent = 0.0;
};

// A limit that is a step function of time as the points of a stepped
// line: the value at `from`, then the new value at each time the limit
// changes (found by bisection to 1e-6 of the time), and the last value
// again at `to`. Zero limits (a lower curve that sets none) are drawn as
// no line.
std::vector<CurvePoint> CurveSteps(const std::function<double(double)>& limit,
                                   double from, double to);

struct Curve {
  std::string label;
  std::string color;
  std::vector<CurvePoint> points;
};

struct CurveEvent {
  double seconds = 0.0;   // its duration
  double percent = 0.0;   // its residual (or a swell's highest) voltage
  bool tolerated = true;  // inside the curves
};

// Durations shown, in seconds: 0.1 ms to 100 s.
constexpr double kCurveFrom = 1e-4;
constexpr double kCurveTo = 100.0;

Plot BuildCurvePlot(const std::string& id, const std::string& title,
                    const std::vector<Curve>& curves,
                    const std::vector<CurveEvent>& events);

}  // namespace report
}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_REPORT_CURVE_PLOT_H_
