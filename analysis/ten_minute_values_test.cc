// Ten-minute values: shorter intervals aggregated on the clock, ten
// minutes taken as stored, longer ones refused.
#include "analysis/ten_minute_values.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvalt {
namespace analysis {
namespace {

std::vector<TimedValue> Series(double stepSeconds, int n, double first) {
  std::vector<TimedValue> values;
  for (int k = 0; k < n; ++k) {
    values.push_back({44825.0 + k * stepSeconds / 86400.0, first + k});
  }
  return values;
}

TEST(TenMinuteValues, AggregatesShorterIntervalsOnTheClock) {
  // Twenty one-minute values: two ten-minute means.
  const std::vector<TimedValue> minutes = Series(60.0, 20, 1.0);
  EXPECT_EQ(IntervalSeconds(minutes), 60.0);
  const std::vector<TimedValue> mean =
      TenMinuteValues(minutes, Aggregation::kMean);
  ASSERT_EQ(mean.size(), 2u);
  EXPECT_DOUBLE_EQ(mean[0].value, 5.5);
  EXPECT_DOUBLE_EQ(mean[1].value, 15.5);
  EXPECT_NEAR(mean[1].days, 44825.0 + 600.0 / 86400.0, 1e-9);
  double squares = 0.0;
  for (int k = 1; k <= 10; ++k) squares += k * k;
  EXPECT_DOUBLE_EQ(TenMinuteValues(minutes, Aggregation::kRms)[0].value,
                   std::sqrt(squares / 10));
}

TEST(TenMinuteValues, LeavesOutMissingValuesOfShorterIntervals) {
  // The fourth minute is missing and the second ten minutes hold no finite
  // value: one mean of the nine values there are, none for the others.
  std::vector<TimedValue> minutes = Series(60.0, 20, 1.0);
  minutes[3].value = std::nan("");
  for (size_t k = 10; k < minutes.size(); ++k) minutes[k].value = INFINITY;
  for (const Aggregation aggregation :
       {Aggregation::kMean, Aggregation::kRms}) {
    double sum = 0.0;
    for (int k = 1; k <= 10; ++k) {
      if (k != 4) sum += aggregation == Aggregation::kRms ? k * k : k;
    }
    const double mean = sum / 9;
    const std::vector<TimedValue> tens = TenMinuteValues(minutes, aggregation);
    ASSERT_EQ(tens.size(), 1u);
    EXPECT_DOUBLE_EQ(tens[0].value,
                     aggregation == Aggregation::kRms ? std::sqrt(mean) : mean);
  }
}

TEST(TenMinuteValues, TakesTenMinutesAsStoredAndRefusesLonger) {
  const std::vector<TimedValue> tens = Series(600.0, 5, 230.0);
  const std::vector<TimedValue> kept = TenMinuteValues(tens, Aggregation::kRms);
  ASSERT_EQ(kept.size(), 5u);
  EXPECT_EQ(kept[3].value, 233.0);
  EXPECT_TRUE(
      TenMinuteValues(Series(900.0, 5, 230.0), Aggregation::kRms).empty());
  std::vector<TimedValue> withNan = tens;
  withNan[2].value = std::nan("");
  EXPECT_EQ(TenMinuteValues(withNan, Aggregation::kRms).size(), 4u);
  EXPECT_EQ(IntervalSeconds({}), 0.0);
}

}  // namespace
}  // namespace analysis
}  // namespace corvalt
