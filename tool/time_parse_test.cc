// Tests of the times the tool reads: ISO 8601 and COMTRADE dates in both
// epochs, fractions to the nanosecond, and texts that are no times.
#include "tool/time_parse.h"

#include <gtest/gtest.h>

#include "elements/timestamp.h"

namespace corvalt {
namespace tool {
namespace {

// Parses texts with known results and compares day and seconds, then runs through texts that must
// be refused. Seconds are compared for equality, without a tolerance, because the parser has to
// give the double nearest to the decimal text. The same date is two days less when counted from
// 1900-01-01.
TEST(TimeParse, IsoTimesGiveTheDayAndTheNearestSeconds) {
  struct Case {
    const char* text;
    Epoch epoch;
    uint32_t day;
    double sec;
  };
  const Case cases[] = {
      {"2024-03-14T09:26:53.120000", Epoch::k18991230, 45365, 34013.12},
      {"2024-03-14 09:26:53.12", Epoch::k18991230, 45365, 34013.12},
      {"2024-03-14", Epoch::k18991230, 45365, 0.0},
      {"2024-03-14T09:26", Epoch::k18991230, 45365, 33960.0},
      {"2024-03-14T09:26:53.120000", Epoch::k19000101, 45363, 34013.12},
      {"1899-12-30T00:00:00", Epoch::k18991230, 0, 0.0},
      {"2000-02-29T23:59:59.999999999", Epoch::k18991230, 36585,
       86399.999999999},
  };
  for (const Case& c : cases) {
    TIMESTAMPPQDIF t;
    ASSERT_TRUE(ParseIsoTime(c.text, c.epoch, &t)) << c.text;
    EXPECT_EQ(t.day, c.day) << c.text;
    EXPECT_EQ(t.sec, c.sec) << c.text;
  }
}

TEST(TimeParse, ComtradeDatesReadDayFirst) {
  TIMESTAMPPQDIF t;
  ASSERT_TRUE(
      ParseComtradeTime("14/03/2024,09:26:53.120000", Epoch::k18991230, &t));
  EXPECT_EQ(t.day, 45365u);
  EXPECT_EQ(t.sec, 34013.12);
  ASSERT_TRUE(ParseComtradeTime("5/1/2023,1:02:03", Epoch::k18991230, &t));
  // Day first makes this 5 January; month first would give 1 May, day 45047.
  EXPECT_EQ(t.day, 44931u);
  EXPECT_EQ(t.sec, 3723.0);
}

TEST(TimeParse, OtherTextsAreNoTimes) {
  TIMESTAMPPQDIF t;
  // Among the refusals are month 13, 29 February of a common year, hour 25, a dot without digits
  // and the day before the epoch.
  for (const char* text :
       {"", "yesterday", "2024-13-01", "2023-02-29", "2024-03-14T25:00",
        "2024-03-14T09:26:53.", "2024-03-14T09:26:53.1x", "1899-12-29",
        "2024-03-14Z", "14.03.2024"}) {
    EXPECT_FALSE(ParseIsoTime(text, Epoch::k18991230, &t)) << text;
  }
  // The second text has the ISO order of date, the third a space where the comma belongs.
  for (const char* text :
       {"14/13/2024,00:00:00", "2024-03-14,00:00:00", "14/03/2024 09:00:00"}) {
    EXPECT_FALSE(ParseComtradeTime(text, Epoch::k18991230, &t)) << text;
  }
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
