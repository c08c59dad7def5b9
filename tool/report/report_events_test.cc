// Tests of the report's events on the tolerance curves.
#include "tool/report/report_events.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/tolerance_curves.h"

namespace corvalt {
namespace tool {
namespace {

// The stepped line's value at t: that of its last point at or before t.
double StepAt(const report::Plot& plot, size_t line, double t) {
  // The lines share one x axis and hold kNoSample where only another line has a point, so those
  // places are skipped. NAN remains if the line has not begun by t. The loop stops at the first x
  // beyond t and so relies on ascending x.
  double value = NAN;
  for (size_t i = 0; i < plot.x.size() && plot.x[i] <= t; ++i) {
    const double y = plot.lines[line].y[i];
    if (y != report::kNoSample) value = y;
  }
  return value;
}

TEST(CurvePlot, DrawsTheAnalysisLayersCurvesAndEachEvent) {
  analysis::EventRow inside;
  inside.residualPercent = 85.0;
  inside.durationS = 0.3;
  inside.itic = true;
  analysis::EventRow outside;
  outside.residualPercent = 47.7;
  outside.durationS = 0.12;
  outside.itic = false;
  analysis::EventRow unknown;  // no duration: not placed
  unknown.residualPercent = 50.0;
  const report::Plot plot = CurvePlot({&inside, &outside, &unknown});
  // Three curves in the order of the array below, then the events within ITIC, then those beyond
  // it.
  ASSERT_EQ(plot.lines.size(), 5u);
  const analysis::Curve curves[] = {analysis::Curve::kIticLower,
                                    analysis::Curve::kIticUpper,
                                    analysis::Curve::kSemiF47};
  for (size_t c = 0; c < 3; ++c) {
    for (double t : {0.0005, 0.002, 0.01, 0.05, 0.3, 0.7, 5.0, 50.0}) {
      const double limit = analysis::CurveLimit(curves[c], t);
      const double drawn = StepAt(plot, c, t);
      // A limit of zero or less stands for no limit at that duration, where the line must have no
      // point yet.
      if (limit > 0) {
        EXPECT_EQ(drawn, limit) << plot.lines[c].label << " at " << t;
      } else {
        EXPECT_TRUE(std::isnan(drawn)) << plot.lines[c].label << " at " << t;
      }
    }
  }
  // The counts matter as much as the values: an empty line would pass the checks inside the loop,
  // and the event without a duration would show up as an extra point.
  size_t within = 0, beyond = 0;
  for (size_t i = 0; i < plot.x.size(); ++i) {
    if (plot.lines[3].y[i] != report::kNoSample) {
      ++within;
      EXPECT_EQ(plot.x[i], 0.3);
      EXPECT_EQ(plot.lines[3].y[i], 85.0);
    }
    if (plot.lines[4].y[i] != report::kNoSample) {
      ++beyond;
      EXPECT_EQ(plot.x[i], 0.12);
      EXPECT_EQ(plot.lines[4].y[i], 47.7);
    }
  }
  EXPECT_EQ(within, 1u);
  EXPECT_EQ(beyond, 1u);
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
