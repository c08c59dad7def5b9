// The limits of each quantity and the share of intervals within them,
// exactly at the required share and one interval short of it.
#include "analysis/en50160.h"

#include <gtest/gtest.h>

namespace corvalt {
namespace analysis {
namespace {

// n values: `inside` of them `good`, the rest `bad`.
std::vector<TimedValue> Values(int n, int inside, double good, double bad) {
  std::vector<TimedValue> values;
  for (int k = 0; k < n; ++k) {
    // Ten minutes are 1/144 day. The times only make the values realistic, as Evaluate looks at
    // nothing but the value.
    values.push_back({44825.0 + k / 144.0, k < inside ? good : bad});
  }
  return values;
}

// Runs every case over 1000 intervals, so one interval is a tenth of a percent, the unit of
// requiredTenths, and 949 against 950 is the smallest possible miss.
TEST(En50160, PassesExactlyAtTheRequiredShare) {
  const struct {
    PqQuantity quantity;
    // Position in what ChecksOf returns: for voltage and frequency 0 is the narrow range and 1 the
    // wide one that all intervals must meet.
    size_t check;
    int inside;
    double good;
    double bad;
    bool pass;
  } kCases[] = {
      {PqQuantity::kVoltage, 0, 950, 230.0, 200.0, true},   // 95.0 %
      {PqQuantity::kVoltage, 0, 949, 230.0, 200.0, false},  // 94.9 %
      {PqQuantity::kVoltage, 1, 1000, 253.0, 0.0, true},    // +10 % is in
      {PqQuantity::kVoltage, 0, 1000, 207.0, 0.0, true},    // -10 % is in
      {PqQuantity::kVoltage, 1, 1000, 195.5, 0.0, true},    // -15 % is in
      {PqQuantity::kVoltage, 1, 999, 230.0, 195.0, false},  // one under -15 %
      {PqQuantity::kVoltage, 1, 999, 230.0, 253.1, false},  // one over +10 %
      {PqQuantity::kThd, 0, 950, 8.0, 8.01, true},
      {PqQuantity::kFrequency, 0, 995, 50.5, 50.6, true},  // 99.5 %
      {PqQuantity::kFrequency, 0, 994, 50.5, 50.6, false},
      {PqQuantity::kFrequency, 1, 999, 50.0, 52.01, false},  // over +4 %
      {PqQuantity::kFrequency, 1, 1000, 47.0, 0.0, true},    // -6 % is in
      {PqQuantity::kUnbalance, 0, 950, 2.0, 2.5, true},
      {PqQuantity::kFlicker, 0, 949, 1.0, 1.2, false},
  };
  for (const auto& c : kCases) {
    const std::vector<Check> checks = ChecksOf(c.quantity, 0, 230.0, 50.0);
    ASSERT_LT(c.check, checks.size());
    const Check& check = checks[c.check];
    const CheckResult result =
        Evaluate(check, Values(1000, c.inside, c.good, c.bad));
    EXPECT_EQ(result.intervals, 1000);
    // A bad value that happened to lie within the range would count too, so the expected number is
    // worked out from the range rather than taken as `inside`.
    EXPECT_EQ(
        result.within,
        c.inside +
            (c.bad >= check.low && c.bad <= check.high ? 1000 - c.inside : 0));
    EXPECT_EQ(result.Passes(check), c.pass)
        << QuantityName(c.quantity) << " " << check.criterion << " "
        << c.inside;
  }
}

// The criterion is text that reports show, so its wording and number format are pinned: a nominal
// of 230.0 must appear as "230", without decimals.
TEST(En50160, StatesEachCriterion) {
  const std::vector<Check> voltage =
      ChecksOf(PqQuantity::kVoltage, 0, 230.0, 50.0);
  ASSERT_EQ(voltage.size(), 2u);
  EXPECT_EQ(voltage[0].criterion,
            "within \xc2\xb1"
            "10 % of 230 V");
  EXPECT_EQ(voltage[0].RequiredPercent(), 95.0);
  EXPECT_EQ(voltage[1].RequiredPercent(), 100.0);
  const std::vector<Check> frequency =
      ChecksOf(PqQuantity::kFrequency, 0, 230.0, 60.0);
  EXPECT_EQ(frequency[0].criterion,
            "within \xc2\xb1"
            "1 % of 60 Hz");
  EXPECT_EQ(frequency[0].RequiredPercent(), 99.5);
  EXPECT_EQ(ChecksOf(PqQuantity::kHarmonic, 5, 230.0, 50.0)[0].criterion,
            "h5 <= 6 %");
  // Order 26 is the first beyond the table of limits and yields no check at all, rather than one
  // with a limit of 0.
  EXPECT_TRUE(ChecksOf(PqQuantity::kHarmonic, 26, 230.0, 50.0).empty());
}

TEST(En50160, LimitsTheIndividualHarmonics) {
  // Covers both ends of the table: 0 for the fundamental, for 26 just past the end and for a
  // negative order, which must not reach the array.
  const struct {
    int order;
    double limit;
  } kCases[] = {{1, 0.0},  {2, 2.0},  {3, 5.0},  {4, 1.0},  {5, 6.0},
                {6, 0.5},  {7, 5.0},  {9, 1.5},  {11, 3.5}, {13, 3.0},
                {15, 0.5}, {17, 2.0}, {19, 1.5}, {21, 0.5}, {23, 1.5},
                {24, 0.5}, {25, 1.5}, {26, 0.0}, {-1, 0.0}};
  for (const auto& c : kCases) {
    EXPECT_EQ(HarmonicLimitPercent(c.order), c.limit) << c.order;
  }
}

TEST(En50160, CountsCalendarWeeksFromMonday) {
  // 2022-09-19 (day 44823) was a Monday.
  EXPECT_EQ(WeekStart(44823.0, 0), 44823);
  // The time of day is floored away, so the last minutes of Sunday stay in the old week.
  EXPECT_EQ(WeekStart(44829.99, 0), 44823);  // Sunday
  EXPECT_EQ(WeekStart(44830.0, 0), 44830);
  // Counted from 1900-01-01 the same Monday is day 44821.
  EXPECT_EQ(WeekStart(44821.5, 2), 44821);
  // With the shift, day 44820 is 44822 from 1899-12-30, a Sunday six days after its Monday; taking
  // off the 6 and the shift of 2 gives 44814, in the caller's own count.
  EXPECT_EQ(WeekStart(44820.5, 2), 44814);
}

TEST(En50160, NoIntervalsPassNothing) {
  const Check check = ChecksOf(PqQuantity::kThd, 0, 230.0, 50.0)[0];
  // An empty week has no share to compare. Without the test for intervals above zero, 0 >= 0 would
  // pass it.
  EXPECT_FALSE(Evaluate(check, {}).Passes(check));
}

}  // namespace
}  // namespace analysis
}  // namespace corvalt
