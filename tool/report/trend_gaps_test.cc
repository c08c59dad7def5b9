// Tests of gaps in trends.
#include "tool/report/trend_gaps.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvalt {
namespace tool {
namespace report {
namespace {

// Checks the three functions on short hand-made time lists: the median step, the positions of gaps
// and the rows inserted there. In the first list one step of 10800 among four of 600 must not
// change the result.
TEST(RecordingInterval, IsTheMedianStep) {
  EXPECT_EQ(RecordingInterval({0, 600, 1200, 1800, 12600, 13200}), 600.0);
  EXPECT_EQ(RecordingInterval({5}), 0.0);
  EXPECT_EQ(RecordingInterval({}), 0.0);
  // Repeated times give steps of 0, which are dropped, so no step is left.
  EXPECT_EQ(RecordingInterval({3, 3, 3}), 0.0);
}

TEST(GapStarts, AStepOverOneAndAHalfIntervalsIsAGap) {
  struct Case {
    std::vector<double> times;
    std::vector<size_t> gaps;
  };
  // With a median of 600 the threshold is 900: a step of 900 is no gap, 901 is one.
  const Case kCases[] = {
      {{0, 600, 1200, 1800}, {}},
      {{0, 600, 1200, 1800 + 10800, 2400 + 10800}, {3}},  // 3 h gap
      {{0, 600, 1200, 2100, 2700}, {}},                   // exactly 1.5
      {{0, 600, 1200, 2101, 2701}, {3}},                  // just over
      {{0, 600, 1440, 2040, 2640}, {}},                   // 1.4
      {{0, 60, 120, 3600, 3660, 3720, 9000, 9060}, {3, 6}},
  };
  for (const Case& c : kCases) EXPECT_EQ(GapStarts(c.times), c.gaps);
  // A given interval replaces the median: 600 exceeds 1.5 * 300 = 450, so both steps are gaps,
  // though the median would find none.
  EXPECT_EQ(GapStarts({0, 600, 1200}, 300), (std::vector<size_t>{1, 2}));
}

TEST(BreakAtGaps, InsertsOneEmptyValueInTheMiddleOfEachGap) {
  const std::vector<double> times = {0, 600, 1200, 12000, 12600};
  const std::vector<double> avg = {230, 231, 232, 233, 234};
  const Broken b = BreakAtGaps(times, {&avg});
  // The one gap runs from 1200 to 12000, so its row sits at (1200 + 12000) / 2 = 6600.
  ASSERT_EQ(b.times, (std::vector<double>{0, 600, 1200, 6600, 12000, 12600}));
  ASSERT_EQ(b.series.size(), 1u);
  EXPECT_EQ(b.series[0][2], 232);
  EXPECT_TRUE(std::isnan(b.series[0][3]));
  EXPECT_EQ(b.series[0][4], 233);
}

}  // namespace
}  // namespace report
}  // namespace tool
}  // namespace corvalt
