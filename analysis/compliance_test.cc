// EN 50160 over generated trend files with planted outcomes: a week of
// ten-minute values exactly at the required share and one interval over,
// weeks of the calendar, aggregation, longer intervals and what is
// missing.
#include "analysis/compliance.h"

#include <gtest/gtest.h>

#include <optional>

#include "testing/trend_files.h"

namespace corvalt {
namespace analysis {
namespace {

// Day number counted from 1899-12-30, so the tests pass an epoch shift of 0. A file starting here
// at midnight has its first interval at the very start of a calendar week.
constexpr uint32_t kMonday = 44823;  // 2022-09-19

// The first `inside` values are good and the rest bad, so the share within a limit is known
// beforehand: 950 of 1000 is 95.0 %.
std::vector<double> Planted(int n, int inside, double good, double bad) {
  std::vector<double> values;
  for (int k = 0; k < n; ++k) values.push_back(k < inside ? good : bad);
  return values;
}

// Only averages are filled in here; a test that needs a harmonic group or a nominal voltage sets
// it on the channel afterwards.
testfile::TrendChannel Channel(const char* name, uint32_t phase,
                               const GUID& characteristic, uint32_t units,
                               std::vector<double> averages) {
  testfile::TrendChannel c;
  c.name = name;
  c.phase = phase;
  c.characteristic = characteristic;
  c.units = units;
  c.averages = std::move(averages);
  return c;
}

// Builds the file in memory and reads it back through FileReader, so the tests cover the channel
// and series definitions as well as the checks. Calling it twice with one input gathers two files.
void AddLayout(const testfile::FileLayout& layout, ComplianceInput* input) {
  const testfile::BuiltFile built = testfile::Build(layout);
  auto reader = reader::FileReader::OpenMemory(built.bytes.data(),
                                               int32_t(built.bytes.size()));
  // A fatal assertion leaves only this helper, which must return void for it; the calling test
  // runs on.
  ASSERT_NE(reader, nullptr);
  input->AddFile(*reader, "week.pqd");
}

// The required share tells the two checks of voltage or of frequency apart. Harmonic order is not
// compared, so with several orders on one phase the first row is returned.
const ComplianceRow* Row(const ComplianceReport& report, PqQuantity quantity,
                         const std::string& phase, double required) {
  for (const ComplianceRow& row : report.rows) {
    // Comparing doubles for equality works because both sides are the same short decimals, such as
    // 995 / 10.0 and 99.5.
    if (row.quantity == quantity && row.phase == phase &&
        row.requiredPercent == required) {
      return &row;
    }
  }
  return nullptr;
}

// The verdict of a row, none when the report has no such row.
std::optional<bool> Verdict(const ComplianceReport& report, PqQuantity quantity,
                            const std::string& phase, double required) {
  const ComplianceRow* row = Row(report, quantity, phase, required);
  return row != nullptr ? std::optional<bool>(row->pass) : std::nullopt;
}

// Each channel sits at or next to a limit, so a change from "at least" to "more than" in the
// share, or the loss of one interval, turns a verdict.
TEST(Compliance, AWeekAtTheBoundaries) {
  testfile::TrendFile file;
  file.start = {kMonday, 0.0};
  file.channels = {
      // 950 of 1000 within ±10 %, the rest at -13 %: exactly 95.0 %.
      Channel("Va", ID_PHASE_AN, ID_QC_RMS, ID_QU_VOLTS,
              Planted(1000, 950, 230.0, 200.0)),
      // One interval over +10 %.
      Channel("Vb", ID_PHASE_BN, ID_QC_RMS, ID_QU_VOLTS,
              Planted(1000, 999, 230.0, 254.0)),
      Channel("Va THD", ID_PHASE_AN, ID_QC_TOTAL_THD, ID_QU_PERCENT,
              Planted(1000, 949, 8.0, 9.0)),
      Channel("Frequency", ID_PHASE_NONE, ID_QC_FREQUENCY, ID_QU_HERTZ,
              Planted(1000, 995, 50.4, 51.0)),
  };
  ComplianceInput input;
  AddLayout(testfile::TrendLayout(file), &input);
  const ComplianceReport report = CheckCompliance(input, 230.0, 0);
  ASSERT_TRUE(report.hasNominal);
  // The median of the planted frequencies is 50.4, nearer 50 than 60.
  EXPECT_EQ(report.nominalFrequency, 50.0);
  const ComplianceRow* va95 = Row(report, PqQuantity::kVoltage, "AN", 95.0);
  ASSERT_NE(va95, nullptr);
  EXPECT_EQ(va95->withinPercent, 95.0);
  EXPECT_EQ(va95->intervals, 1000);
  EXPECT_TRUE(va95->pass);
  EXPECT_EQ(va95->week, kMonday);
  // The 200 V values fail the ±10 % range but lie above 195.5 V, the lower end of the wide range,
  // so all 1000 count there.
  EXPECT_EQ(Verdict(report, PqQuantity::kVoltage, "AN", 100.0), true);
  EXPECT_EQ(Verdict(report, PqQuantity::kVoltage, "BN", 95.0), true);
  const ComplianceRow* vb100 = Row(report, PqQuantity::kVoltage, "BN", 100.0);
  ASSERT_NE(vb100, nullptr);
  // 254 V is just above 253 V, which ends both voltage ranges. One such interval is allowed at 95
  // % but not at 100 %.
  EXPECT_EQ(vb100->withinPercent, 99.9);
  EXPECT_FALSE(vb100->pass);
  const ComplianceRow* thd = Row(report, PqQuantity::kThd, "AN", 95.0);
  ASSERT_NE(thd, nullptr);
  EXPECT_EQ(thd->withinPercent, 94.9);
  EXPECT_FALSE(thd->pass);
  const ComplianceRow* frequency =
      Row(report, PqQuantity::kFrequency, "", 99.5);
  ASSERT_NE(frequency, nullptr);
  EXPECT_EQ(frequency->withinPercent, 99.5);
  EXPECT_TRUE(frequency->pass);
  // 51.0 Hz is outside 49.5 to 50.5 but inside 47 to 52, so the wide range holds for every
  // interval.
  EXPECT_EQ(Verdict(report, PqQuantity::kFrequency, "", 100.0), true);
  EXPECT_EQ(report.missing,
            (std::vector<std::string>{"unbalance", "flicker", "harmonic"}));
  EXPECT_NEAR(report.start, kMonday, 1e-9);
  // 1000 intervals at 144 a day; the end is that of the last interval, not its start.
  EXPECT_NEAR(report.end, kMonday + 1000 / 144.0, 1e-9);
}

TEST(Compliance, RowsPerCalendarWeek) {
  testfile::TrendFile file;
  file.start = {kMonday + 6, 0.0};  // the Sunday, then the next Monday
  // 288 intervals are two days: 144 good ones on Sunday, then 144 on Monday at 180 V, below both
  // lower limits.
  file.channels = {Channel("Va", ID_PHASE_AN, ID_QC_RMS, ID_QU_VOLTS,
                           Planted(288, 144, 230.0, 180.0))};
  ComplianceInput input;
  AddLayout(testfile::TrendLayout(file), &input);
  const ComplianceReport report = CheckCompliance(input, 230.0, 0);
  // Two voltage checks in each of two weeks. The rows are sorted by week, so 0 and 1 belong to the
  // first and 2 and 3 to the second.
  ASSERT_EQ(report.rows.size(), 4u);
  EXPECT_EQ(report.rows[0].week, kMonday);
  EXPECT_EQ(report.rows[0].withinPercent, 100.0);
  EXPECT_EQ(report.rows[0].intervals, 144);
  EXPECT_EQ(report.rows[2].week, kMonday + 7);
  EXPECT_EQ(report.rows[2].withinPercent, 0.0);
}

TEST(Compliance, AggregatesShortIntervalsAndFlagsLongOnes) {
  testfile::TrendFile minutes;
  minutes.start = {kMonday, 0.0};
  minutes.stepSeconds = 60.0;
  minutes.channels = {Channel("Va", ID_PHASE_AN, ID_QC_RMS, ID_QU_VOLTS,
                              Planted(60, 60, 230.0, 0.0))};
  testfile::TrendFile quarters;
  quarters.start = {kMonday, 0.0};
  quarters.stepSeconds = 900.0;
  quarters.channels = {Channel("Va THD", ID_PHASE_AN, ID_QC_TOTAL_THD,
                               ID_QU_PERCENT, Planted(10, 10, 3.0, 0.0))};
  ComplianceInput input;
  AddLayout(testfile::TrendLayout(minutes), &input);
  AddLayout(testfile::TrendLayout(quarters), &input);
  const ComplianceReport report = CheckCompliance(input, 230.0, 0);
  const ComplianceRow* va = Row(report, PqQuantity::kVoltage, "AN", 95.0);
  ASSERT_NE(va, nullptr);
  // Sixty one-minute values make six ten-minute ones.
  EXPECT_EQ(va->intervals, 6);
  ASSERT_EQ(report.flagged.size(), 1u);
  EXPECT_EQ(report.flagged[0].key.quantity, PqQuantity::kThd);
  EXPECT_EQ(report.flagged[0].intervalS, 900.0);
  // Quarter-hour values cannot be split into ten-minute ones, so THD is flagged, has no row and
  // heads the missing list, as voltage is held.
  EXPECT_EQ(Row(report, PqQuantity::kThd, "AN", 95.0), nullptr);
  ASSERT_FALSE(report.missing.empty());
  EXPECT_EQ(report.missing.front(), "thd");
}

TEST(Compliance, TakesTheStoredNominalAndOtherwiseHasNone) {
  testfile::TrendFile file;
  file.start = {kMonday, 0.0};
  testfile::TrendChannel va = Channel("Va", ID_PHASE_AN, ID_QC_RMS, ID_QU_VOLTS,
                                      Planted(10, 10, 63000, 0));
  file.channels = {va};
  ComplianceInput none;
  AddLayout(testfile::TrendLayout(file), &none);
  // Neither the caller nor the file gives a nominal, so nothing can be checked.
  EXPECT_FALSE(CheckCompliance(none, std::nullopt, 0).hasNominal);
  file.channels[0].nominal = 63510.393;
  ComplianceInput stored;
  AddLayout(testfile::TrendLayout(file), &stored);
  const ComplianceReport report = CheckCompliance(stored, std::nullopt, 0);
  ASSERT_TRUE(report.hasNominal);
  EXPECT_EQ(report.nominalVoltage, 63510.393);
  EXPECT_EQ(Verdict(report, PqQuantity::kVoltage, "AN", 95.0), true);
  // The nominal given wins.
  EXPECT_EQ(CheckCompliance(stored, 66000.0, 0).nominalVoltage, 66000.0);
}

TEST(Compliance, PhaseToPhaseVoltagesOnlyWithoutPhaseToNeutral) {
  testfile::TrendFile file;
  file.start = {kMonday, 0.0};
  file.channels = {Channel("Vab", ID_PHASE_AB, ID_QC_RMS, ID_QU_VOLTS,
                           Planted(10, 10, 400.0, 0.0))};
  ComplianceInput delta;
  AddLayout(testfile::TrendLayout(file), &delta);
  EXPECT_NE(
      Row(CheckCompliance(delta, 400.0, 0), PqQuantity::kVoltage, "AB", 95.0),
      nullptr);
  // One phase-to-neutral channel with values is enough to turn the phase-to-phase channel of the
  // same file from the supply voltage into one that is skipped.
  file.channels.push_back(Channel("Va", ID_PHASE_AN, ID_QC_RMS, ID_QU_VOLTS,
                                  Planted(10, 10, 230.0, 0.0)));
  ComplianceInput both;
  AddLayout(testfile::TrendLayout(file), &both);
  const ComplianceReport report = CheckCompliance(both, 230.0, 0);
  EXPECT_EQ(Row(report, PqQuantity::kVoltage, "AB", 95.0), nullptr);
  EXPECT_NE(Row(report, PqQuantity::kVoltage, "AN", 95.0), nullptr);
}

TEST(Compliance, HarmonicsByOrderUnbalanceAndFlicker) {
  testfile::TrendFile file;
  file.start = {kMonday, 0.0};
  // The limit for order 5 is 6 %, so 5.0 is within and 7.0 is not; 19 of 20 is exactly the 95 %
  // required.
  testfile::TrendChannel h5 =
      Channel("Va HD", ID_PHASE_AN, ID_QC_SPECTRA_HGROUP, ID_QU_PERCENT,
              Planted(20, 19, 5.0, 7.0));
  h5.group = 5;
  file.channels = {h5,
                   Channel("Unbalance", ID_PHASE_NONE, ID_QC_S2S1,
                           ID_QU_PERCENT, Planted(20, 20, 1.0, 0.0)),
                   Channel("Va Plt", ID_PHASE_AN, ID_QC_FLKR_PLT, ID_QU_PERUNIT,
                           Planted(20, 18, 0.8, 1.5))};
  ComplianceInput input;
  AddLayout(testfile::TrendLayout(file), &input);
  // The nominal must be given although no voltage is stored, as without it no quantity is checked.
  const ComplianceReport report = CheckCompliance(input, 230.0, 0);
  const ComplianceRow* h = Row(report, PqQuantity::kHarmonic, "AN", 95.0);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->criterion, "h5 <= 6 %");
  EXPECT_TRUE(h->pass);  // 19 of 20
  EXPECT_EQ(Verdict(report, PqQuantity::kUnbalance, "", 95.0), true);
  // 18 of 20 is 90 %, short of 95 %. The values stand as stored, for flicker is not averaged.
  EXPECT_EQ(Verdict(report, PqQuantity::kFlicker, "AN", 95.0), false);
  EXPECT_EQ(report.missing,
            (std::vector<std::string>{"voltage", "thd", "frequency"}));
}

}  // namespace
}  // namespace analysis
}  // namespace corvalt
