// Tests of min/max per column reduction.
#include "tool/report/minmax_reduce.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace corvalt {
namespace tool {
namespace report {
namespace {

// Checks the reduction on made-up waveforms. Index gives a time base whose values equal their
// positions, so a reduced x tells which sample it came from, and Sine gives a signal into which
// the tests plant spikes, gaps or missing values. The first four tests cover a single reduction
// with one or more series, the last one the reduction around a break.
std::vector<double> Sine(size_t n, double rate, double frequency) {
  std::vector<double> v(n);
  for (size_t i = 0; i < n; ++i) {
    v[i] = 325.0 * std::sin(2 * M_PI * frequency * double(i) / rate);
  }
  return v;
}

std::vector<double> Index(size_t n) {
  std::vector<double> x(n);
  for (size_t i = 0; i < n; ++i) x[i] = double(i);
  return x;
}

TEST(ReduceMinMax, ShortSeriesComeBackWhole) {
  const std::vector<double> x = Index(10);
  const std::vector<double> y = Sine(10, 100, 7);
  // Ten samples and 5 columns sit exactly on the limit of 2 * columns, where nothing is reduced
  // yet.
  const Reduced r = ReduceMinMax(x, {&y}, 5);
  EXPECT_EQ(r.x, x);
  EXPECT_EQ(r.y[0], y);
}

TEST(ReduceMinMax, KeepsEveryColumnsExtremesInOrder) {
  // Ten seconds of 50 Hz at 6400 S/s with one spike and one dip-out.
  const size_t n = 64000;
  const std::vector<double> x = Index(n);
  std::vector<double> y = Sine(n, 6400, 50);
  // With 80 samples to a column, this single sample falls in column 154 and the next one in column
  // 679. Averaging or picking regular samples would lose them.
  y[12345] = 5000.0;
  y[54321] = -7000.0;
  const int columns = 800;
  const Reduced r = ReduceMinMax(x, {&y}, columns);
  ASSERT_EQ(r.x.size(), 2u * columns);
  ASSERT_EQ(r.y[0].size(), 2u * columns);
  EXPECT_EQ(*std::max_element(r.y[0].begin(), r.y[0].end()), 5000.0);
  EXPECT_EQ(*std::min_element(r.y[0].begin(), r.y[0].end()), -7000.0);
  for (int c = 0; c < columns; ++c) {
    const size_t begin = size_t(c) * n / columns;
    const size_t end = size_t(c + 1) * n / columns;
    // min_element and max_element return the first of equal values, the same choice ReduceRun
    // makes, so the order of the two extremes can be compared.
    const auto lo = std::min_element(y.begin() + begin, y.begin() + end);
    const auto hi = std::max_element(y.begin() + begin, y.begin() + end);
    const bool lowFirst = lo <= hi;
    EXPECT_EQ(r.x[2 * c], x[begin]);
    EXPECT_EQ(r.x[2 * c + 1], x[end - 1]);
    EXPECT_EQ(r.y[0][2 * c], lowFirst ? *lo : *hi) << c;
    EXPECT_EQ(r.y[0][2 * c + 1], lowFirst ? *hi : *lo) << c;
  }
}

TEST(ReduceMinMax, ReducesSeveralSeriesByTheSameColumns) {
  const size_t n = 1000;
  const std::vector<double> x = Index(n);
  const std::vector<double> a = Sine(n, 1000, 3);
  std::vector<double> b(n, 1.0);
  // The very last sample, to show that the final run reaches the end. Its run holds 1.0 before it,
  // so 9.0 is the later extreme and comes last.
  b[999] = 9.0;
  const Reduced r = ReduceMinMax(x, {&a, &b}, 10);
  ASSERT_EQ(r.y.size(), 2u);
  EXPECT_EQ(r.y[0].size(), r.x.size());
  EXPECT_EQ(r.y[1].size(), r.x.size());
  EXPECT_EQ(r.y[1].back(), 9.0);
}

TEST(ReduceMinMax, ColumnsWithoutValuesStayEmpty) {
  const size_t n = 100;
  const std::vector<double> x = Index(n);
  std::vector<double> y(n, NAN);
  // The one value lies in the first run of ten samples and is both its lowest and its highest, so
  // it appears twice. The other nine runs give NaN pairs.
  y[3] = 2.0;
  const Reduced r = ReduceMinMax(x, {&y}, 10);
  EXPECT_EQ(r.y[0][0], 2.0);
  EXPECT_EQ(r.y[0][1], 2.0);
  for (size_t i = 2; i < r.y[0].size(); ++i) EXPECT_TRUE(std::isnan(r.y[0][i]));
}

TEST(ReduceBetweenBreaks, NeverJoinsTheSidesOfABreak) {
  const size_t n = 3001;
  std::vector<double> x = Index(n);
  std::vector<double> y = Sine(n, 100, 1);
  y[1500] = NAN;  // a break row
  const Reduced r = ReduceBetweenBreaks(x, {&y}, 100);
  // The 1500 samples on either side get 49 columns each, which makes 98 + 1 + 98 = 197 points,
  // within the limit of 201.
  EXPECT_LE(r.x.size(), 2u * 100 + 1);
  const auto at = std::find(r.x.begin(), r.x.end(), 1500.0);
  ASSERT_NE(at, r.x.end());
  EXPECT_TRUE(std::isnan(r.y[0][size_t(at - r.x.begin())]));
  // Exactly one NaN: the break row is kept once, and neither side gains an empty column.
  EXPECT_EQ(std::count_if(r.y[0].begin(), r.y[0].end(),
                          [](double v) { return std::isnan(v); }),
            1);
  // Every point before the break comes from before it.
  for (size_t i = 0; i < size_t(at - r.x.begin()); ++i) EXPECT_LT(r.x[i], 1500);
}

}  // namespace
}  // namespace report
}  // namespace tool
}  // namespace corvalt
