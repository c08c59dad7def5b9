// Urms(1/2) of sampled sines: one value per half cycle, each the RMS of
// the cycle ending there.
#include "analysis/half_cycle_rms.h"

#include <gtest/gtest.h>

#include "testing/waveforms.h"

namespace corvalt {
namespace analysis {
namespace {

// The rates give whole even sample counts per cycle: 6400 / 50 and 7680 / 60 are both 128, and
// 1000 / 50 is 20. Half a cycle is then a whole number of samples too, which the index arithmetic
// below relies on.
TEST(HalfCycleRms, GivesTheRmsOfEachCycleEveryHalfCycle) {
  const struct {
    double frequency;
    double rate;
  } kCases[] = {{50.0, 6400.0}, {60.0, 7680.0}, {50.0, 1000.0}};
  for (const auto& c : kCases) {
    testfile::Wave wave;
    wave.frequency = c.frequency;
    wave.rate = c.rate;
    wave.seconds = 0.2;
    wave.phaseDegrees = 17.0;
    const std::vector<double> times = testfile::WaveTimes(wave);
    const std::vector<double> values = testfile::WaveValues(wave);
    const std::vector<RmsPoint> rms =
        HalfCycleRms(times.data(), values.data(), times.size(), c.frequency);
    const size_t cycle = size_t(c.rate / c.frequency);
    // The first value needs a full cycle and each later one half a cycle more. With 1280 samples
    // and a cycle of 128, that is (1280 - 128) / 64 + 1 = 19 values.
    ASSERT_EQ(rms.size(), (times.size() - cycle) / (cycle / 2) + 1)
        << c.frequency;
    for (size_t k = 0; k < rms.size(); ++k) {
      EXPECT_NEAR(rms[k].rms, 230.0, 1e-9) << k;
      // A value carries the time of the last sample in its window: for a cycle of 128, sample 127
      // for the first and 191 for the second.
      EXPECT_DOUBLE_EQ(rms[k].time, times[k * (cycle / 2) + cycle - 1]);
    }
  }
}

TEST(HalfCycleRms, FollowsADipWithinACycle) {
  testfile::Wave wave;
  wave.planted = {{0.1, 0.2, 40.0}};
  const std::vector<double> times = testfile::WaveTimes(wave);
  const std::vector<double> values = testfile::WaveValues(wave);
  const std::vector<RmsPoint> rms =
      HalfCycleRms(times.data(), values.data(), times.size(), 50.0);
  for (const RmsPoint& p : rms) {
    // Windows wholly inside the dip read its depth; wholly outside, none.
    if (p.time >= 0.12 && p.time < 0.2) {
      // The first window wholly inside the dip ends one 20 ms cycle after 0.1 s, hence 0.12. The
      // depth is 40 % of 230, which is 92. Windows that straddle an edge mix both levels and are
      // not checked.
      EXPECT_NEAR(p.rms, 92.0, 1e-9) << p.time;
    }
    if (p.time < 0.1 || p.time >= 0.22) {
      EXPECT_NEAR(p.rms, 230.0, 1e-9) << p.time;
    }
  }
}

TEST(HalfCycleRms, GivesNothingForTrendsOrTooFewSamples) {
  // Steps of 600 s are far longer than a 20 ms cycle, so no cycle is sampled.
  const std::vector<double> trendTimes = {0.0, 600.0, 1200.0};
  const std::vector<double> trend = {230.0, 231.0, 229.0};
  EXPECT_TRUE(HalfCycleRms(trendTimes.data(), trend.data(), 3, 50.0).empty());
  testfile::Wave shortWave;
  shortWave.seconds = 0.015;  // less than a cycle
  const std::vector<double> times = testfile::WaveTimes(shortWave);
  const std::vector<double> values = testfile::WaveValues(shortWave);
  EXPECT_TRUE(
      HalfCycleRms(times.data(), values.data(), times.size(), 50.0).empty());
  EXPECT_TRUE(
      HalfCycleRms(times.data(), values.data(), times.size(), 0.0).empty());
  EXPECT_EQ(SamplingRate(times.data(), 1), 0.0);
}

TEST(HalfCycleRms, EstimatesTheFundamental) {
  for (double frequency : {50.0, 60.0}) {
    testfile::Wave wave;
    wave.frequency = frequency;
    wave.phaseDegrees = 33.0;
    const std::vector<double> values = testfile::WaveValues(wave);
    // The comparison is exact, so an estimate that is only close to 50 or 60 fails.
    EXPECT_EQ(EstimateFrequency(values.data(), values.size(), wave.rate),
              frequency);
  }
  const std::vector<double> flat(100, 1.0);
  EXPECT_EQ(EstimateFrequency(flat.data(), flat.size(), 6400.0), 0.0);
}

TEST(HalfCycleRms, TakesTheRmsOfTheCyclesBeforeAnEvent) {
  testfile::Wave wave;
  // A level other than the 230 the other tests expect shows that the result comes from the
  // samples.
  wave.rms = 240.0;
  wave.planted = {{0.1, 0.3, 50.0}};
  const std::vector<double> times = testfile::WaveTimes(wave);
  const std::vector<double> values = testfile::WaveValues(wave);
  double rms = 0.0;
  ASSERT_TRUE(
      RmsBefore(times.data(), values.data(), times.size(), 50.0, 0.1, &rms));
  EXPECT_NEAR(rms, 240.0, 1e-9);
  // Only 10 ms precede this time, half a cycle at 50 Hz, so there is no whole cycle to measure.
  EXPECT_FALSE(
      RmsBefore(times.data(), values.data(), times.size(), 50.0, 0.01, &rms));
}

}  // namespace
}  // namespace analysis
}  // namespace corvalt
