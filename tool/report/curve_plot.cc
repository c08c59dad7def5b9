// Tolerance curves and events as one log-time scatter.
#include "tool/report/curve_plot.h"

#include <algorithm>
#include <cmath>

namespace corvalt {
namespace tool {
namespace report {
namespace {

// Steps tried between from and to, evenly on the logarithmic axis; the
// curves' steps are decades apart, so each interval holds at most one.
constexpr int kProbes = 600;

// The time in (a, b] at which limit changes from its value at a.
double ChangeBetween(const std::function<double(double)>& limit, double a,
                     double b) {
  const double before = limit(a);
  while (b - a > 1e-6 * b) {
    const double middle = (a + b) / 2;
    if (limit(middle) == before) {
      a = middle;
    } else {
      b = middle;
    }
  }
  return b;
}

}  // namespace

std::vector<CurvePoint> CurveSteps(const std::function<double(double)>& limit,
                                   double from, double to) {
  std::vector<CurvePoint> points;
  double previous = from;
  double value = limit(from);
  points.push_back({from, value});
  for (int k = 1; k <= kProbes; ++k) {
    const double t = from * std::pow(to / from, double(k) / kProbes);
    const double v = limit(t);
    if (v != value) {
      const double at = ChangeBetween(limit, previous, t);
      value = limit(at);
      points.push_back({at, value});
    }
    previous = t;
  }
  points.push_back({to, value});
  return points;
}

Plot BuildCurvePlot(const std::string& id, const std::string& title,
                    const std::vector<Curve>& curves,
                    const std::vector<CurveEvent>& events) {
  Plot plot;
  plot.id = id;
  plot.title = title;
  plot.xLabel = "duration [s]";
  plot.yLabel = "voltage [% of reference]";
  plot.axis = XAxis::kLog;
  plot.height = 340;
  // One x axis for all: every curve point and every event, each line
  // without a sample where another owns the x.
  for (const Curve& curve : curves) {
    for (const CurvePoint& p : curve.points) plot.x.push_back(p.seconds);
  }
  for (const CurveEvent& e : events) {
    plot.x.push_back(std::clamp(e.seconds, kCurveFrom, kCurveTo));
  }
  std::sort(plot.x.begin(), plot.x.end());
  plot.x.erase(std::unique(plot.x.begin(), plot.x.end()), plot.x.end());
  auto at = [&plot](double seconds) {
    return size_t(std::lower_bound(plot.x.begin(), plot.x.end(), seconds) -
                  plot.x.begin());
  };
  for (const Curve& curve : curves) {
    PlotLine line;
    line.label = curve.label;
    line.color = curve.color;
    line.spanGaps = true;
    line.stepped = true;
    line.y.assign(plot.x.size(), kNoSample);
    for (const CurvePoint& p : curve.points) {
      line.y[at(p.seconds)] = p.percent > 0 ? p.percent : NAN;
    }
    plot.lines.push_back(std::move(line));
  }
  for (bool tolerated : {true, false}) {
    PlotLine line;
    line.label = tolerated ? "events within the curves" : "events outside";
    line.color = tolerated ? "#1b7837" : "#d6272b";
    line.pointsOnly = true;
    line.y.assign(plot.x.size(), kNoSample);
    for (const CurveEvent& e : events) {
      if (e.tolerated == tolerated) {
        line.y[at(std::clamp(e.seconds, kCurveFrom, kCurveTo))] = e.percent;
      }
    }
    plot.lines.push_back(std::move(line));
  }
  return plot;
}

}  // namespace report
}  // namespace tool
}  // namespace corvalt
