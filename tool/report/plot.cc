// Plots as the JSON the page's script draws.
#include "tool/report/plot.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace corvalt {
namespace tool {
namespace report {
namespace {

// v rounded to `digits` significant digits, through its decimal text so
// that the JSON writer's shortest form is that text.
double Rounded(double v, int digits) {
  // At 13 digits, the most Values is given here, the longest text is about 20 characters, sign and
  // exponent included.
  char text[40];
  std::snprintf(text, sizeof text, "%.*g", digits, v);
  // With 7 digits 230.00097656 becomes "230.001" and is read back as 230.001.
  return std::strtod(text, nullptr);
}

// Writes one entry for each value, in order, so that a line's y stays aligned with the plot's x.
nlohmann::json Values(const std::vector<double>& values, int digits) {
  nlohmann::json out = nlohmann::json::array();
  for (double v : values) {
    // JSON has no number for NaN or infinity, so those must be sorted out before rounding.
    if (std::isfinite(v)) {
      out.push_back(Rounded(v, digits));
    } else if (v == kNoSample) {
      out.push_back(false);
    } else {
      // NaN, which equals nothing, and negative infinity end here.
      out.push_back(nullptr);
    }
  }
  return out;
}

// A new XAxis value without a case of its own would be written as "linear".
const char* AxisName(XAxis axis) {
  switch (axis) {
    case XAxis::kTime:
      return "time";
    case XAxis::kLog:
      return "log";
    case XAxis::kLinear:
      break;
  }
  return "linear";
}

}  // namespace

// Counts entries, not drawn points: gaps and kNoSample count too.
size_t Plot::PointCount() const {
  size_t count = 0;
  for (const PlotLine& line : lines) count += line.y.size();
  return count;
}

nlohmann::json PlotJson(const Plot& plot) {
  nlohmann::json out;
  out["id"] = plot.id;
  out["title"] = plot.title;
  out["xLabel"] = plot.xLabel;
  out["yLabel"] = plot.yLabel;
  out["axis"] = AxisName(plot.axis);
  out["height"] = plot.height;
  // Optional keys are left out when unset, here and for the line flags below, so their absence
  // means the default.
  if (!plot.sync.empty()) out["sync"] = plot.sync;
  if (plot.hasXRange) out["xRange"] = {plot.xFrom, plot.xTo};
  // Milliseconds of a time of day need 13 digits.
  out["x"] = Values(plot.x, plot.axis == XAxis::kTime ? 13 : 10);
  nlohmann::json lines = nlohmann::json::array();
  for (const PlotLine& line : plot.lines) {
    nlohmann::json l;
    l["label"] = line.label;
    l["color"] = line.color;
    l["y"] = Values(line.y, 7);
    if (line.dashed) l["dashed"] = true;
    if (line.pointsOnly) l["points"] = true;
    if (line.spanGaps) l["spanGaps"] = true;
    if (line.stepped) l["stepped"] = true;
    if (line.hidden) l["hidden"] = true;
    lines.push_back(std::move(l));
  }
  out["lines"] = std::move(lines);
  nlohmann::json bands = nlohmann::json::array();
  for (const PlotBand& band : plot.bands) {
    // Pairs that start with a string make a JSON object here, while the two plain numbers of
    // xRange make an array.
    bands.push_back({{"lower", band.lower}, {"upper", band.upper}});
  }
  out["bands"] = std::move(bands);
  nlohmann::json marks = nlohmann::json::array();
  for (const PlotMark& mark : plot.marks) {
    marks.push_back(
        {{"from", mark.from}, {"to", mark.to}, {"label", mark.label}});
  }
  out["marks"] = std::move(marks);
  nlohmann::json levels = nlohmann::json::array();
  for (const PlotLevel& level : plot.levels) {
    levels.push_back({{"y", level.y}, {"label", level.label}});
  }
  out["levels"] = std::move(levels);
  return out;
}

}  // namespace report
}  // namespace tool
}  // namespace corvalt
