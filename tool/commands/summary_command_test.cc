// corvalt summary: the EN 50160 checks of generated trend files in JSON,
// CSV and text, and its usage error without a nominal voltage.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "testing/tool_fixtures.h"
#include "testing/tool_runner.h"
#include "testing/trend_files.h"

namespace corvalt {
namespace tool {
namespace {

// The assertions below rest on this week: two phases with two voltage checks each, over 1000
// intervals. AN meets its 95 % check exactly (950 of 1000), and BN misses its 100 % check by one
// interval (999 of 1000, or 99.9 %).
testfile::FileLayout WeekFile() {
  return testfile::TrendLayout(testfile::BoundaryWeek());
}

TEST(SummaryCommand, JsonHasThePeriodTheRowsAndWhatIsMissing) {
  testfile::TempFile week("week.pqd");
  ASSERT_TRUE(testfile::WriteFile(WeekFile(), week.path()));
  const RunResult run =
      RunTool({"summary", week.path(), "--nominal", "230", "--format", "json"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The ordered type keeps the keys as written. Plain nlohmann::json sorts them, which would put
  // "missing" before "period" and hide the order that is compared below.
  const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(run.out);
  std::vector<std::string> keys;
  for (const auto& item : doc.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"period", "rows", "missing"}));
  EXPECT_EQ(doc["period"]["start"], "2022-09-19T00:00:00.000000");
  EXPECT_EQ(doc["period"]["nominal_voltage"], 230.0);
  // An assertion that stops the test, because rows 0 and 3 are indexed below and indexing a const
  // array past its end is undefined.
  ASSERT_EQ(doc["rows"].size(), 4u);
  const auto& va95 = doc["rows"][0];
  std::vector<std::string> rowKeys;
  for (const auto& item : va95.items()) rowKeys.push_back(item.key());
  EXPECT_EQ(rowKeys,
            (std::vector<std::string>{"week", "quantity", "phase", "criterion",
                                      "required_percent", "within_percent",
                                      "intervals", "pass"}));
  EXPECT_EQ(va95["week"], "2022-09-19");
  EXPECT_EQ(va95["quantity"], "voltage");
  EXPECT_EQ(va95["phase"], "AN");
  EXPECT_EQ(va95["required_percent"], 95.0);
  // The share equals the required percentage and the row still passes, so the limit itself counts
  // as met.
  EXPECT_EQ(va95["within_percent"], 95.0);
  EXPECT_EQ(va95["intervals"], 1000);
  EXPECT_EQ(va95["pass"], true);
  const auto& vb100 = doc["rows"][3];
  EXPECT_EQ(vb100["phase"], "BN");
  EXPECT_EQ(vb100["required_percent"], 100.0);
  EXPECT_EQ(vb100["pass"], false);
  // Arrays compare element by element, so this fixes the order of the missing quantities as well
  // as their names.
  EXPECT_EQ(doc["missing"],
            nlohmann::ordered_json::array(
                {"thd", "frequency", "unbalance", "flicker", "harmonic"}));
}

TEST(SummaryCommand, CsvAndTextCarryTheSameRows) {
  testfile::TempFile week("week.pqd");
  ASSERT_TRUE(testfile::WriteFile(WeekFile(), week.path()));
  const RunResult csv =
      RunTool({"summary", week.path(), "--nominal", "230", "--format", "csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  const std::vector<std::string> lines = Lines(csv.out);
  // The header and the four rows; stopping here keeps lines[4] in range.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0],
            "week,quantity,phase,criterion,required_percent,within_percent,"
            "intervals,pass");
  // The percentages appear as 100 and 99.9, not padded to one decimal as in the text table.
  EXPECT_EQ(lines[4],
            "2022-09-19,voltage,BN,within +10 %/-15 % of 230 V,100,99.9,1000,"
            "false");
  // Without --format the command writes text.
  const RunResult text = RunTool({"summary", week.path(), "--nominal", "230"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("missing: thd, frequency, unbalance, flicker, "
                          "harmonic"),
            std::string::npos);
  // The search is case-sensitive, so "nominal" in the period line does not satisfy it; the failed
  // BN row does.
  EXPECT_NE(text.out.find("NO"), std::string::npos);
}

// The generated week stores no nominal voltage, so leaving out --nominal reaches the throw in
// RunSummary. Standard output must stay empty, because that throw comes before any writing.
TEST(SummaryCommand, WithoutANominalVoltageIsAUsageError) {
  testfile::TempFile week("week.pqd");
  ASSERT_TRUE(testfile::WriteFile(WeekFile(), week.path()));
  const RunResult run = RunTool({"summary", week.path()});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "corvalt: " + week.path() +
                         ": summary needs --nominal V: the files store no "
                         "nominal voltage\n");
}

TEST(SummaryCommand, ADamagedFileIsNamedWithItsLossAndStatus1) {
  testfile::TempFile week("week.pqd");
  testfile::TempFile cut("cut.pqd");
  ASSERT_TRUE(testfile::WriteFile(WeekFile(), week.path()));
  std::string bytes = ReadWholeFile(week.path());
  // Taking 16 bytes off the end damages the file but leaves it readable enough for a warning about
  // a record and status 1, rather than a usage error.
  bytes.resize(bytes.size() - 16);
  ASSERT_TRUE(testfile::WriteBytes(
      cut.path(), std::vector<uint8_t>(bytes.begin(), bytes.end())));
  const RunResult run =
      RunTool({"summary", week.path(), cut.path(), "--nominal", "230"});
  EXPECT_EQ(run.status, 1);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // record number and the reason after it are left open.
  EXPECT_EQ(run.err.rfind("corvalt: warning: " + cut.path() + ": record ", 0),
            0u)
      << run.err;
}

// Files read at once give what reading them in turn gives: the same rows
// from the same values in file order, and the damaged file's warning at
// its place.
TEST(SummaryCommand, ManyJobsCheckWhatOneJobChecks) {
  testfile::TempFile week("week.pqd");
  testfile::TempFile day1("day1.pqd");
  testfile::TempFile day2("day2.pqd");
  testfile::TempFile cut("cut.pqd");
  ASSERT_TRUE(testfile::WriteFile(WeekFile(), week.path()));
  ASSERT_TRUE(testfile::WriteFile(fixtures::DailyTrendFile(1), day1.path()));
  ASSERT_TRUE(testfile::WriteFile(fixtures::DailyTrendFile(2), day2.path()));
  std::string bytes = ReadWholeFile(week.path());
  bytes.resize(bytes.size() - 16);
  ASSERT_TRUE(testfile::WriteBytes(
      cut.path(), std::vector<uint8_t>(bytes.begin(), bytes.end())));
  // The list is out of day order and names day2 and the cut file twice, so values merged in
  // another order, or a repeated path read only once, could change the result.
  const std::vector<std::string> files = {day2.path(), week.path(),
                                          cut.path(),  day1.path(),
                                          cut.path(),  day2.path()};
  for (const char* format : {"text", "json"}) {
    std::vector<std::string> args = {"summary", "--nominal", "230", "--format",
                                     format};
    args.insert(args.end(), files.begin(), files.end());
    const RunResult one = RunAlikeWithJobs(args, 4);
    EXPECT_EQ(one.status, 1) << format;
    // One warning for each time the cut file is listed: a repeated path is reported again, not
    // folded into the first.
    EXPECT_EQ(Lines(one.err).size(), 2u) << one.err;
    EXPECT_NE(one.out.find("week"), std::string::npos) << one.out;
  }
}

// No --nominal is given, so the run succeeds only because the recording stores its own nominal
// voltage; this is the counterpart of the usage error above.
TEST(SummaryCommand, TheRealRecordingAgainstItsStoredNominal) {
  // The recording may be absent, and the test is then skipped instead of failing.
  if (!std::ifstream(kRecording)) GTEST_SKIP() << "no " << kRecording;
  const RunResult run = RunTool({"summary", kRecording, "--format", "json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json doc = nlohmann::json::parse(run.out);
  EXPECT_EQ(doc["period"]["nominal_voltage"], 63510.393);
  EXPECT_EQ(doc["period"]["start"], "2022-09-21T00:00:00.000000");
  int voltageRows = 0;
  for (const auto& row : doc["rows"]) {
    if (row["quantity"] == "voltage") ++voltageRows;
    // One full day of ten-minute values: 24 hours times 6.
    EXPECT_EQ(row["intervals"], 144);
  }
  EXPECT_EQ(voltageRows, 6);  // AN, BN, CN, each two checks
  EXPECT_EQ(doc["missing"],
            nlohmann::json::array({"frequency", "unbalance", "flicker"}));
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
