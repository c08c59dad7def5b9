// One interactive plot of a report page as data for the page's script:
// lines over a shared x axis, min..max bands between two of them, and the
// marks an engineer reads an event by (a trigger line, a shaded duration,
// a residual level). The page's script draws it with uPlot.
#ifndef CORVALT_TOOL_REPORT_PLOT_H_
#define CORVALT_TOOL_REPORT_PLOT_H_

#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace corvalt {
namespace tool {
namespace report {

enum class XAxis {
  kLinear,  // in the units xLabel names (ms from a trigger)
  kTime,    // seconds since 1970-01-01 of the stored clock, shown as UTC
  kLog,     // logarithmic (durations in seconds)
};

// A y value that says the line has no sample at this x (the plot's x
// unites several lines' times) and is drawn joined over; NaN instead is a
// gap, drawn as a break.
constexpr double kNoSample = std::numeric_limits<double>::infinity();

struct PlotLine {
  std::string label;
  std::string color;
  std::vector<double> y;  // one per x; NaN at a gap, kNoSample
  bool dashed = false;
  bool pointsOnly = false;  // a scatter: points without a line
  bool spanGaps = false;    // join over missing values (curves)
  bool stepped = false;     // each value holds until the next point
  bool hidden = false;      // listed in the legend, drawn when chosen
};

struct PlotBand {
  int lower = 0;  // line indices
  int upper = 0;
};

// A vertical line at x (a trigger) or a shaded run of x (a duration).
struct PlotMark {
  double from = 0.0;
  double to = 0.0;  // equal to from: a line
  std::string label;
};

// A horizontal line at y (a residual, a threshold).
struct PlotLevel {
  double y = 0.0;
  std::string label;
};

struct Plot {
  std::string id;  // unique on the page, also the element's id
  std::string title;
  std::string xLabel;
  std::string yLabel;
  XAxis axis = XAxis::kLinear;
  std::vector<double> x;
  std::vector<PlotLine> lines;
  std::vector<PlotBand> bands;
  std::vector<PlotMark> marks;
  std::vector<PlotLevel> levels;
  std::string sync;  // plots with the same key share cursor and zoom
  // The x range shown first (and after a double click); the data's own
  // when not set.
  bool hasXRange = false;
  double xFrom = 0.0;
  double xTo = 0.0;
  int height = 220;
  // Points the plot holds in all, for the page to state.
  size_t PointCount() const;
};

// The plot as the page's script reads it. x keeps its precision (to the
// millisecond on a time axis); y values are written to 7 significant
// digits, the precision of the 32-bit values meters store, which keeps a
// day of trends small; NaN becomes null and kNoSample false.
nlohmann::json PlotJson(const Plot& plot);

}  // namespace report
}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_REPORT_PLOT_H_
