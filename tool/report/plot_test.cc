// Tests of plots as the page's data.
#include "tool/report/plot.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvalt {
namespace tool {
namespace report {
namespace {

// Builds small plots by hand and reads back the JSON that PlotJson gives. The one line here holds
// a number, a gap and a missing sample, so each of the three forms a y value can take is seen.
TEST(PlotJson, WritesGapsNoSamplesAndRoundedValues) {
  Plot plot;
  plot.id = "p";
  plot.x = {0.000156, 1.5, 2.5};
  PlotLine line;
  line.label = "Va";
  line.color = "#8c510a";
  line.y = {230.00097656, NAN, kNoSample};
  plot.lines.push_back(line);
  plot.bands.push_back({0, 0});
  plot.marks.push_back({1.0, 1.0, "trigger"});
  plot.levels.push_back({110.0, "residual"});
  const nlohmann::json j = PlotJson(plot);
  EXPECT_EQ(j["axis"], "linear");
  // Rounding counts significant digits, not decimals, so small values survive.
  EXPECT_EQ(j["x"][0], 0.000156);
  EXPECT_EQ(j["lines"][0]["y"][0], 230.001);
  EXPECT_TRUE(j["lines"][0]["y"][1].is_null());
  EXPECT_EQ(j["lines"][0]["y"][2], false);
  EXPECT_EQ(j["marks"][0]["label"], "trigger");
  EXPECT_EQ(j["levels"][0]["y"], 110.0);
  EXPECT_EQ(plot.PointCount(), 3u);
}

TEST(PlotJson, TimeAxisKeepsMilliseconds) {
  Plot plot;
  plot.axis = XAxis::kTime;
  // Ten digits before the point and three after make the 13 a time axis keeps.
  plot.x = {1663718400.125};
  EXPECT_EQ(PlotJson(plot)["x"][0], 1663718400.125);
  EXPECT_EQ(PlotJson(plot)["axis"], "time");
}

}  // namespace
}  // namespace report
}  // namespace tool
}  // namespace corvalt
