// The timeline's times to the nanosecond, its rows, its repeats and the
// values it cannot place.
#include "model/timeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace corvalt {
namespace model {
namespace {

// Checks the conversion of times to 64-bit nanoseconds, and the Timeline that sorts values by
// those times. The conversion tests compare exact integers and expect false for times outside the
// range. The Timeline tests ask for columns, add arrays of times and values, call Finish and then
// read the cells and counts. The last test does without Finish and feeds the same data to a
// timeline that keeps its cells and to one that counts them.
TEST(TimelineTimes, StartPlusSecondsIsExactToTheNanosecond) {
  struct Case {
    uint32_t day;
    double start, seconds;
    int64_t nanos;
  };
  // Each case would show an error of one nanosecond: 1/12800 s is 78125 ns exactly, 3600.25 s is
  // 3600250000000 ns, and -1.5 s reaches back from day 1 into day 0. The last case lies one
  // nanosecond before midnight, where neighbouring doubles are about 0.015 ns apart.
  const Case cases[] = {
      {44825, 0.0, 600.0, 44825 * kNanosPerDay + 600 * kNanosPerSecond},
      {44825, 3600.25, 1.0 / 12800,
       44825 * kNanosPerDay + 3600250000000 + 78125},
      {1, 0.0, -1.5, kNanosPerDay - 1500000000},
      {0, 86399.999999999, 0.0, 86399999999999},
  };
  for (const Case& c : cases) {
    int64_t nanos = 0;
    ASSERT_TRUE(
        NanosAfterStart(TIMESTAMPPQDIF{c.day, c.start}, c.seconds, &nanos));
    EXPECT_EQ(nanos, c.nanos) << c.day << " " << c.start << " " << c.seconds;
  }
}

TEST(TimelineTimes, DaysKeepTheMicrosecondsTheDoubleHolds) {
  int64_t nanos = 0;
  ASSERT_TRUE(NanosOfDays(44825.5, &nanos));
  EXPECT_EQ(nanos, 44825 * kNanosPerDay + kNanosPerDay / 2);
  // Near 44825 neighbouring doubles lie about 0.63 microseconds apart, so this sum misses the
  // quarter second by about 0.1 microseconds. The round 250000000 therefore needs a result rounded
  // more coarsely than to the nanosecond.
  ASSERT_TRUE(NanosOfDays(44825.0 + 0.25 / 86400.0, &nanos));
  EXPECT_EQ(nanos, 44825 * kNanosPerDay + 250000000);
  // Half a day before day zero: negative times are valid and keep their sign.
  ASSERT_TRUE(NanosOfDays(-0.5, &nanos));
  EXPECT_EQ(nanos, -kNanosPerDay / 2);
}

TEST(TimelineTimes, RefusesWhatSixtyFourBitsOfNanosecondsCannotHold) {
  int64_t nanos = 0;
  // An int64_t ends near 9.22e18. As seconds 1e11 makes 1e20 ns and as days far more, so the same
  // values serve for every argument.
  const double bad[] = {NAN, INFINITY, -INFINITY, 1e11, -1e11};
  for (double v : bad) {
    EXPECT_FALSE(NanosOfDays(v, &nanos)) << v;
    EXPECT_FALSE(NanosAfterStart(TIMESTAMPPQDIF{0, 0.0}, v, &nanos)) << v;
    EXPECT_FALSE(NanosAfterStart(TIMESTAMPPQDIF{0, v}, 0.0, &nanos)) << v;
  }
  // The limit lies near 106751 days. Below, 106000 days are about 9.16e18 ns and each 5e9 s adds
  // 5e18, so the range has to hold for the total too.
  EXPECT_FALSE(NanosAfterStart(TIMESTAMPPQDIF{4000000000u, 0.0}, 0.0, &nanos));
  // Each part fits, the sum does not.
  EXPECT_FALSE(NanosAfterStart(TIMESTAMPPQDIF{106000, 5e9}, 5e9, &nanos));
}

TEST(Timeline, OneRowPerTimeAndAColumnPerName) {
  Timeline timeline;
  const int va = timeline.Column("Va AVG [V]");
  const int vb = timeline.Column("Vb AVG [V]");
  EXPECT_EQ(timeline.Column("Va AVG [V]"), va);
  const TIMESTAMPPQDIF start{10, 0.0};
  // Times out of order, and vb is added before va, so the order checked below has to come from
  // Finish and not from the calls.
  const std::vector<double> times = {600.0, 0.0, 1200.0};
  const std::vector<double> a = {2.0, 1.0, 3.0};
  const std::vector<double> b = {20.0, 10.0};  // one value fewer
  timeline.AddSeconds(vb, start, times.data(), times.size(), b.data(),
                      b.size());
  timeline.AddSeconds(va, start, times.data(), times.size(), a.data(),
                      a.size());
  timeline.Finish();
  EXPECT_EQ(timeline.Columns(),
            (std::vector<std::string>{"Va AVG [V]", "Vb AVG [V]"}));
  // Three rows for five cells: at 1200 s vb has no value, so that row holds va alone.
  EXPECT_EQ(timeline.RowCount(), 3u);
  const int64_t t0 = 10 * kNanosPerDay;
  const std::vector<Timeline::Cell>& cells = timeline.Cells();
  ASSERT_EQ(cells.size(), 5u);
  const int64_t expectedTimes[] = {t0, t0, t0 + 600 * kNanosPerSecond,
                                   t0 + 600 * kNanosPerSecond,
                                   t0 + 1200 * kNanosPerSecond};
  // Within one time the cells follow the column index, although vb was placed first.
  const int expectedColumns[] = {va, vb, va, vb, va};
  const double expectedValues[] = {1.0, 10.0, 2.0, 20.0, 3.0};
  for (size_t i = 0; i < cells.size(); ++i) {
    EXPECT_EQ(cells[i].time, expectedTimes[i]) << i;
    EXPECT_EQ(cells[i].column, expectedColumns[i]) << i;
    EXPECT_EQ(cells[i].value, expectedValues[i]) << i;
  }
  // A time without a value is passed over and not counted; the reverse case, a value without a
  // time, is counted.
  EXPECT_EQ(timeline.Unplaced(), 0u);
  EXPECT_EQ(timeline.Repeated(), 0u);
}

TEST(Timeline, TheFirstValuePlacedAtATimeStays) {
  Timeline timeline;
  const int column = timeline.Column("Va AVG [V]");
  const std::vector<double> days = {1.0, 1.0, 2.0};
  const std::vector<double> first = {1.0, 2.0, 3.0};
  const std::vector<double> second = {4.0};
  timeline.AddDays(column, days.data(), days.size(), first.data(),
                   first.size());
  // The days array is reused as seconds: its first entry, 1.0, now means one second after day 1.
  // The value 4 thus gets a time of its own and is no repeat.
  timeline.AddSeconds(column, TIMESTAMPPQDIF{1, 0.0}, days.data(), 1,
                      second.data(), second.size());
  timeline.Finish();
  ASSERT_EQ(timeline.Cells().size(), 3u);
  EXPECT_EQ(timeline.Cells()[0].value, 1.0);
  EXPECT_EQ(timeline.Cells()[1].value, 4.0);  // day 1 plus one second
  EXPECT_EQ(timeline.Cells()[2].value, 3.0);
  // The value 2, second at day 1, is the one dropped.
  EXPECT_EQ(timeline.Repeated(), 1u);
}

TEST(Timeline, CountsValuesWithoutATime) {
  Timeline timeline;
  const int column = timeline.Column("x");
  const std::vector<double> days = {NAN, 1.0, 1e300};
  const std::vector<double> values = {1.0, 2.0, 3.0, 4.0, 5.0};
  timeline.AddDays(column, days.data(), days.size(), values.data(),
                   values.size());
  timeline.Finish();
  EXPECT_EQ(timeline.Cells().size(), 1u);
  // NAN and 1e300 give no time, and the fourth and fifth values have no entry in days: 2 + 2 = 4.
  EXPECT_EQ(timeline.Unplaced(), 4u);
}

// A timeline that only counts knows what one that keeps its cells knows
// of them: the columns, the values placed and unplaced, the first time.
TEST(Timeline, CountingKeepsTheColumnsCountsAndFirstTimeOnly) {
  Timeline kept, counted(Timeline::Cells::kCounted);
  // Three of the four times can be placed. NAN and the fifth value, which has no time, make the
  // two unplaced.
  const std::vector<double> times = {600.0, -30.0, NAN, 1200.0};
  const std::vector<double> values = {1.0, 2.0, 3.0, 4.0, 5.0};
  for (Timeline* t : {&kept, &counted}) {
    // Column "a" gets no values, yet both timelines have to list it.
    t->Column("a");
    const int b = t->Column("b");
    t->AddSeconds(b, TIMESTAMPPQDIF{10, 0.0}, times.data(), times.size(),
                  values.data(), values.size());
  }
  EXPECT_EQ(counted.Columns(), kept.Columns());
  EXPECT_EQ(counted.Placed(), 3u);
  EXPECT_EQ(counted.Placed(), kept.Placed());
  EXPECT_EQ(counted.Unplaced(), 2u);
  // The earliest time, not the first one given: -30 s comes second in the array.
  EXPECT_EQ(counted.FirstTime(), 10 * kNanosPerDay - 30 * kNanosPerSecond);
  EXPECT_EQ(counted.FirstTime(), kept.FirstTime());
  EXPECT_TRUE(counted.TakeCells().empty());
  EXPECT_EQ(kept.TakeCells().size(), 3u);
}

}  // namespace
}  // namespace model
}  // namespace corvalt
