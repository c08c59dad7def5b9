// Tests of the ISO 8601 times of the tool and its two epochs.
#include "tool/time_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/timestamp.h"

namespace corvalt {
namespace tool {
namespace {

// Holds formatted times against fixed strings, for both epochs and for input that is no time.
// Tables of inputs and expected texts run through the formatters in loops, so a new case is one
// more row. The tests go from whole days through rounding and refused seconds to timestamps,
// fractional days and nanoseconds, and end with the epoch names. The epochs lie two days apart:
// day 44825 is 21 September 2022 from 1899-12-30 and 23 September from 1900-01-01. The last row of
// the first table takes the largest day an unsigned 32-bit count holds.
TEST(FormatDaySeconds, CountsDaysFromTheEpoch) {
  struct Case {
    int64_t day;
    double seconds;
    Epoch epoch;
    const char* text;
  };
  const Case kCases[] = {
      {0, 0.0, Epoch::k18991230, "1899-12-30T00:00:00.000000"},
      {0, 0.0, Epoch::k19000101, "1900-01-01T00:00:00.000000"},
      // The real recording's day: 2022-09-21 in the spreadsheet count.
      {44825, 0.0, Epoch::k18991230, "2022-09-21T00:00:00.000000"},
      {44825, 0.0, Epoch::k19000101, "2022-09-23T00:00:00.000000"},
      // 1900 is no leap year: day 61 is the first of March.
      {60, 0.0, Epoch::k18991230, "1900-02-28T00:00:00.000000"},
      {61, 0.0, Epoch::k18991230, "1900-03-01T00:00:00.000000"},
      {45351, 0.0, Epoch::k18991230, "2024-02-29T00:00:00.000000"},
      {25569, 0.0, Epoch::k18991230, "1970-01-01T00:00:00.000000"},
      {45365, 34013.12, Epoch::k18991230, "2024-03-14T09:26:53.120000"},
      {2, 21600.0, Epoch::k19000101, "1900-01-03T06:00:00.000000"},
      {4294967295, 86399.5, Epoch::k18991230, "11761121-01-18T23:59:59.500000"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(FormatDaySeconds(c.day, c.seconds, c.epoch), c.text) << c.text;
  }
}

// Rounding has to carry into the minute and the date: 59.9999996 s becomes 60.000000 and shows as
// 00:01:00, and 86399.9999996 s becomes midnight of the next day. A negative second borrows from
// the day before.
TEST(FormatDaySeconds, RoundsToTheMicrosecondAndCarriesOver) {
  struct Case {
    int64_t day;
    double seconds;
    const char* text;
  };
  const Case kCases[] = {
      {44825, 0.0000014, "2022-09-21T00:00:00.000001"},
      {44825, 59.9999996, "2022-09-21T00:01:00.000000"},
      {44825, 86399.9999996, "2022-09-22T00:00:00.000000"},
      {44825, -1.0, "2022-09-20T23:59:59.000000"},
      {44825, 2 * 86400.0 + 3600.0, "2022-09-23T01:00:00.000000"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(FormatDaySeconds(c.day, c.seconds, Epoch::k18991230), c.text);
  }
}

TEST(FormatDaySeconds, NamesSecondsThatAreNoTime) {
  EXPECT_EQ(FormatDaySeconds(7, std::nan(""), Epoch::k18991230),
            "invalid time (day 7, seconds nan)");
  EXPECT_EQ(FormatDaySeconds(7, std::numeric_limits<double>::infinity(),
                             Epoch::k18991230),
            "invalid time (day 7, seconds inf)");
  // 1e13 is finite, so it is refused for its size alone, being beyond 10^12.
  EXPECT_EQ(FormatDaySeconds(7, 1e13, Epoch::k18991230),
            "invalid time (day 7, seconds 1e+13)");
}

TEST(FormatTimestamp, AddsSecondsBeforeRounding) {
  TIMESTAMPPQDIF start;
  start.day = 45365;
  start.sec = 34013.12;
  EXPECT_EQ(FormatTimestamp(start, Epoch::k18991230),
            "2024-03-14T09:26:53.120000");
  // 383/6400 s is 0.05984375 s, so the sum 53.17984375 rounds up to 53.179844.
  EXPECT_EQ(FormatTimestampPlus(start, 383.0 / 6400.0, Epoch::k18991230),
            "2024-03-14T09:26:53.179844");
  // The sum passes midnight: 34013.12 + 52387 = 86400.12 s, which is 0.12 s into the next day.
  EXPECT_EQ(FormatTimestampPlus(start, 52387.0, Epoch::k19000101),
            "2024-03-17T00:00:00.120000");
}

TEST(FormatFractionalDays, SplitsDaysAndSeconds) {
  // A quarter of a day is 21600 s, hence six o'clock on the third day.
  EXPECT_EQ(FormatFractionalDays(2.25, Epoch::k19000101),
            "1900-01-03T06:00:00.000000");
  EXPECT_EQ(FormatFractionalDays(44825.5, Epoch::k18991230),
            "2022-09-21T12:00:00.000000");
  EXPECT_EQ(FormatFractionalDays(std::nan(""), Epoch::k18991230),
            "invalid time (nan days)");
}

TEST(FormatNanos, ShowsNanosecondsOnlyWhereATimeHasThem) {
  // Nanoseconds in a day. Day 44825 is about 3.87e18 of them, within the 9.22e18 that int64_t
  // holds.
  constexpr int64_t kDay = 86400000000000;
  struct Case {
    int64_t nanos;
    Epoch epoch;
    const char* text;
  };
  const Case cases[] = {
      {44825 * kDay, Epoch::k18991230, "2022-09-21T00:00:00.000000"},
      {44825 * kDay, Epoch::k19000101, "2022-09-23T00:00:00.000000"},
      {44825 * kDay + 3600250000078, Epoch::k18991230,
       "2022-09-21T01:00:00.250000078"},
      {-1, Epoch::k18991230, "1899-12-29T23:59:59.999999999"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatNanos(c.nanos, c.epoch), c.text) << c.nanos;
  }
}

TEST(ParseEpoch, AcceptsTheTwoEpochsOnly) {
  // Starts at the default, so that the first accepted name has to change it.
  Epoch e = Epoch::k18991230;
  EXPECT_TRUE(ParseEpoch("1900-01-01", &e));
  EXPECT_EQ(e, Epoch::k19000101);
  EXPECT_STREQ(EpochName(e), "1900-01-01");
  EXPECT_TRUE(ParseEpoch("1899-12-30", &e));
  EXPECT_EQ(e, Epoch::k18991230);
  EXPECT_STREQ(EpochName(e), "1899-12-30");
  EXPECT_FALSE(ParseEpoch("1970-01-01", &e));
  EXPECT_FALSE(ParseEpoch("", &e));
  EXPECT_EQ(e, Epoch::k18991230);
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
