// The curves' corner points: each curve's limit on both sides of every
// corner, and events judged exactly there.
#include "analysis/tolerance_curves.h"

#include <gtest/gtest.h>

namespace corvalt {
namespace analysis {
namespace {

TEST(ToleranceCurves, LimitsOnBothSidesOfEveryCorner) {
  const struct {
    Curve curve;
    double seconds;
    double limit;
  } kCases[] = {
      {Curve::kIticLower, 0.0, 0.0},      {Curve::kIticLower, 0.02, 0.0},
      {Curve::kIticLower, 0.0201, 70.0},  {Curve::kIticLower, 0.5, 70.0},
      {Curve::kIticLower, 0.5001, 80.0},  {Curve::kIticLower, 10.0, 80.0},
      {Curve::kIticLower, 10.001, 90.0},  {Curve::kIticUpper, 0.001, 200.0},
      {Curve::kIticUpper, 0.0011, 140.0}, {Curve::kIticUpper, 0.003, 140.0},
      {Curve::kIticUpper, 0.0031, 120.0}, {Curve::kIticUpper, 0.5, 120.0},
      {Curve::kIticUpper, 0.5001, 110.0}, {Curve::kSemiF47, 0.0199, 0.0},
      {Curve::kSemiF47, 0.02, 50.0},      {Curve::kSemiF47, 0.2, 50.0},
      {Curve::kSemiF47, 0.2001, 70.0},    {Curve::kSemiF47, 0.5, 70.0},
      {Curve::kSemiF47, 0.5001, 80.0},    {Curve::kSemiF47, 1.0, 80.0},
      {Curve::kSemiF47, 1.0001, 0.0},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(CurveLimit(c.curve, c.seconds), c.limit)
        << int(c.curve) << " at " << c.seconds;
  }
}

TEST(ToleranceCurves, JudgesRectangularEventsAtTheCorners) {
  const struct {
    Curve curve;
    double percent;
    double duration;
    bool within;
  } kCases[] = {
      {Curve::kIticLower, 0.0, 0.02, true},  // no limit to 20 ms
      {Curve::kIticLower, 0.0, 0.021, false},
      {Curve::kIticLower, 70.0, 0.5, true},  // on the curve is inside
      {Curve::kIticLower, 69.9, 0.5, false},
      {Curve::kIticLower, 70.0, 0.51, false},  // 80 % after 0.5 s
      {Curve::kIticLower, 80.0, 10.0, true},
      {Curve::kIticLower, 80.0, 10.5, false},
      {Curve::kIticLower, 90.0, 3600.0, true},
      {Curve::kIticUpper, 200.0, 0.001, true},
      {Curve::kIticUpper, 200.0, 0.002, false},
      {Curve::kIticUpper, 140.0, 0.003, true},
      {Curve::kIticUpper, 120.0, 0.5, true},
      {Curve::kIticUpper, 120.0, 0.6, false},
      {Curve::kIticUpper, 110.0, 100.0, true},
      {Curve::kSemiF47, 0.0, 0.019, true},
      {Curve::kSemiF47, 49.9, 0.02, false},
      {Curve::kSemiF47, 50.0, 0.2, true},
      {Curve::kSemiF47, 50.0, 0.25, false},
      {Curve::kSemiF47, 70.0, 0.5, true},
      {Curve::kSemiF47, 80.0, 1.0, true},
      {Curve::kSemiF47, 79.0, 1.0, false},
      {Curve::kSemiF47, 85.0, 5.0, true},  // nothing asked after 1 s
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(WithinCurve(c.curve, c.percent, c.duration), c.within)
        << int(c.curve) << " " << c.percent << " % for " << c.duration;
  }
}

TEST(ToleranceCurves, JudgesAProfileStepByStep) {
  // A deep first 15 ms, then a shallow tail: inside ITIC though its
  // lowest value over its whole duration would be outside.
  const std::vector<ProfileStep> profile = {{0.0, 10.0}, {0.015, 85.0}};
  EXPECT_TRUE(WithinCurve(Curve::kIticLower, profile, 2.0));
  EXPECT_FALSE(WithinCurve(Curve::kIticLower, 10.0, 2.0));
  // Held past 10 s, the tail falls outside.
  EXPECT_FALSE(WithinCurve(Curve::kIticLower, profile, 11.0));
  EXPECT_TRUE(WithinCurve(Curve::kSemiF47, profile, 2.0));
}

}  // namespace
}  // namespace analysis
}  // namespace corvalt
