// Tests of the trend plots.
#include "tool/report/trend_plots.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tags/tag_ids.h"
#include "tool/report/phase_colors.h"

namespace corvalt {
namespace tool {
namespace report {
namespace {

// Builds synthetic daily traces, passes them through Add or Merge, and inspects the plots that
// Build returns. The checks rely on the line order within a plot: three lines per channel, min,
// avg and max, so index 1 is the first channel's average and index 4 the second's. The tests cover
// shared axes, gaps, merging, reduction and traces without values.
constexpr double kDay = 1663718400.0;  // 2022-09-21

// Values cycle with period three, min from 228 to 230, avg from 230 to 232 and max from 232 to
// 234, so the highest regular value is 234.
TrendTrace Day(const std::string& channel, int phase, double start, int n,
               double step) {
  TrendTrace t;
  t.quantity = "voltage RMS";
  t.units = "V";
  t.channel = channel;
  t.phase = phase;
  for (int k = 0; k < n; ++k) {
    t.times.push_back(start + k * step);
    t.min.push_back(228 + k % 3);
    t.avg.push_back(230 + k % 3);
    t.max.push_back(232 + k % 3);
  }
  return t;
}

size_t CountNaN(const std::vector<double>& y) {
  size_t n = 0;
  for (double v : y) n += std::isnan(v);
  return n;
}

TEST(TrendPlots, DrawsEachChannelAsABandInItsPhaseColour) {
  TrendPlots trends;
  trends.Add(Day("Va RMS", ID_PHASE_AN, kDay, 144, 600));
  trends.Add(Day("Vb RMS", ID_PHASE_BN, kDay, 144, 600));
  const std::vector<Plot> plots = trends.Build();
  ASSERT_EQ(plots.size(), 1u);
  const Plot& p = plots[0];
  EXPECT_EQ(p.title, "voltage RMS [V]");
  EXPECT_EQ(p.axis, XAxis::kTime);
  ASSERT_EQ(p.lines.size(), 6u);
  EXPECT_EQ(p.lines[1].label, "Va RMS avg");
  EXPECT_EQ(p.lines[4].color, PhaseColor(ID_PHASE_BN));
  ASSERT_EQ(p.bands.size(), 2u);
  EXPECT_EQ(p.bands[1].lower, 3);
  EXPECT_EQ(p.bands[1].upper, 5);
  // Both channels have the same 144 times, so the shared axis holds 144 entries and not 288.
  EXPECT_EQ(p.x.size(), 144u);
  EXPECT_EQ(CountNaN(p.lines[1].y), 0u);
}

TEST(TrendPlots, BreaksAtGapsWithinAndBetweenFiles) {
  TrendPlots trends;
  // Day one with a three-hour hole, then day two from another file.
  TrendTrace one = Day("Va RMS", ID_PHASE_AN, kDay, 144, 600);
  // Times from the sixth hour on move three hours later. The step there grows from 600 s to 11400
  // s, far above the 900 s threshold.
  for (double& t : one.times) {
    if (t >= kDay + 6 * 3600) t += 3 * 3600;
  }
  // The later trace is added first, so the test also needs Build to sort the pieces by time.
  trends.Add(Day("Va RMS", ID_PHASE_AN, kDay + 2 * 86400, 144, 600));
  trends.Add(one);
  const std::vector<Plot> plots = trends.Build();
  ASSERT_EQ(plots.size(), 1u);
  const Plot& p = plots[0];
  // The hole, and the day missing between the files.
  EXPECT_EQ(CountNaN(p.lines[1].y), 2u);
  for (size_t i = 1; i < p.x.size(); ++i) EXPECT_LT(p.x[i - 1], p.x[i]);
}

// Plots of files read apart, merged in file order, are the plots of every
// trace added in that order: quantities, channels and their phases by
// first appearance.
TEST(TrendPlots, MergedPlotsAreThoseOfTheTracesAddedInOrder) {
  TrendTrace current = Day("Ia RMS", ID_PHASE_AN, kDay, 144, 600);
  current.quantity = "current RMS";
  current.units = "A";
  // The second file gives Vb another phase, and BN must stay because it came first. The third
  // repeats the current trace with identical times and brings Va at a 300 s step, so the pieces of
  // one channel differ in interval.
  const std::vector<std::vector<TrendTrace>> files = {
      {Day("Vb RMS", ID_PHASE_BN, kDay, 144, 600), current},
      {Day("Va RMS", ID_PHASE_AN, kDay + 86400, 144, 600),
       Day("Vb RMS", ID_PHASE_CN, kDay + 86400, 144, 600)},
      {current, Day("Va RMS", ID_PHASE_AN, kDay + 3 * 86400, 144, 300)}};
  TrendPlots serial, merged;
  for (const std::vector<TrendTrace>& file : files) {
    TrendPlots apart;
    for (const TrendTrace& trace : file) {
      serial.Add(trace);
      apart.Add(trace);
    }
    // `apart` is moved from and goes out of scope at once; `merged` must hold what it needs by
    // itself.
    merged.Merge(std::move(apart));
  }
  const std::vector<Plot> want = serial.Build();
  const std::vector<Plot> got = merged.Build();
  ASSERT_EQ(want.size(), 2u);
  ASSERT_EQ(got.size(), want.size());
  for (size_t p = 0; p < want.size(); ++p) {
    EXPECT_EQ(got[p].title, want[p].title);
    EXPECT_EQ(got[p].x, want[p].x);
    ASSERT_EQ(got[p].lines.size(), want[p].lines.size());
    for (size_t l = 0; l < want[p].lines.size(); ++l) {
      EXPECT_EQ(got[p].lines[l].label, want[p].lines[l].label);
      EXPECT_EQ(got[p].lines[l].color, want[p].lines[l].color);
      const std::vector<double>& a = got[p].lines[l].y;
      const std::vector<double>& b = want[p].lines[l].y;
      ASSERT_EQ(a.size(), b.size());
      for (size_t i = 0; i < a.size(); ++i) {
        // NaN does not compare equal to itself, so breaks at the same place need a test of their
        // own.
        EXPECT_TRUE(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])));
      }
    }
  }
}

TEST(TrendPlots, ReducesLongTrendsButKeepsTheirExtremes) {
  TrendTrace week = Day("Va RMS", ID_PHASE_AN, kDay, 7 * 86400, 1);
  // One value among 604800, well above the usual 234, has to survive the reduction in Add and the
  // one in Build.
  week.max[123456] = 290.0;
  TrendPlots trends;
  trends.Add(week);
  const Plot p = trends.Build()[0];
  EXPECT_LE(p.x.size(), 2u * kTrendColumns);
  double highest = 0;
  for (double v : p.lines[2].y) highest = std::max(highest, v);
  EXPECT_EQ(highest, 290.0);
}

TEST(TrendPlots, IgnoresTracesWithoutValues) {
  TrendPlots trends;
  TrendTrace empty = Day("Va RMS", ID_PHASE_AN, kDay, 10, 600);
  empty.min.clear();
  empty.avg.clear();
  empty.max.clear();
  trends.Add(empty);
  // The ten times are still there, so it is the missing values that must keep the quantity from
  // being created.
  EXPECT_TRUE(trends.Build().empty());
}

}  // namespace
}  // namespace report
}  // namespace tool
}  // namespace corvalt
