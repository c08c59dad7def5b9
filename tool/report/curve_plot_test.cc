// Tests of the tolerance curve scatter.
#include "tool/report/curve_plot.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvalt {
namespace tool {
namespace report {
namespace {

// A lower curve of the test's own: none to 20 ms, 70 % to 0.5 s, then 80 %.
double TestLimit(double seconds) {
  if (seconds <= 0.02) return 0.0;
  return seconds <= 0.5 ? 70.0 : 80.0;
}

TEST(CurveSteps, FindsEachChangeOfTheLimit) {
  const std::vector<CurvePoint> steps = CurveSteps(TestLimit, 1e-4, 100);
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[0].seconds, 1e-4);
  EXPECT_EQ(steps[0].percent, 0.0);
  EXPECT_NEAR(steps[1].seconds, 0.02, 0.02 * 1e-6);
  EXPECT_EQ(steps[1].percent, 70.0);
  EXPECT_NEAR(steps[2].seconds, 0.5, 0.5 * 1e-6);
  EXPECT_EQ(steps[2].percent, 80.0);
  EXPECT_EQ(steps[3].seconds, 100.0);
  EXPECT_EQ(steps[3].percent, 80.0);
}

TEST(BuildCurvePlot, PlacesCurvesAndEventsOnOneLogAxis) {
  const Curve curve{"test curve", "#000", CurveSteps(TestLimit, 1e-4, 100)};
  const std::vector<CurveEvent> events = {{0.12, 47.7, false},
                                          {1e-6, 85.0, true}};
  const Plot plot = BuildCurvePlot("curves", "Events", {curve}, events);
  EXPECT_EQ(plot.axis, XAxis::kLog);
  ASSERT_EQ(plot.lines.size(), 3u);  // the curve, events inside, outside
  EXPECT_TRUE(plot.lines[0].stepped);
  EXPECT_TRUE(plot.lines[0].spanGaps);
  EXPECT_TRUE(plot.lines[2].pointsOnly);
  for (size_t i = 0; i < plot.x.size(); ++i) {
    if (plot.x[i] == 0.12) {
      EXPECT_EQ(plot.lines[2].y[i], 47.7);
      EXPECT_EQ(plot.lines[1].y[i], kNoSample);
    }
    if (plot.x[i] == 1e-4) {
      EXPECT_TRUE(std::isnan(plot.lines[0].y[i]));  // no limit: no line
      EXPECT_EQ(plot.lines[1].y[i], 85.0);  // shorter events sit at the edge
    }
  }
  for (size_t i = 1; i < plot.x.size(); ++i)
    EXPECT_LT(plot.x[i - 1], plot.x[i]);
}

}  // namespace
}  // namespace report
}  // namespace tool
}  // namespace corvalt
