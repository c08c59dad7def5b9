// corvalt events: the rows of planted recordings over several files, in
// text, CSV and JSON, and what it does with files without waveforms and
// with damaged files.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "testing/tool_fixtures.h"
#include "testing/tool_runner.h"
#include "testing/waveforms.h"

namespace corvalt {
namespace tool {
namespace {

// A dip to 60 % on Va from 0.2 s to 0.3 s, starting at `second` of the day.
testfile::FileLayout DipFile(double second) {
  // The recording lasts 0.6 s, which leaves normal voltage on both sides of the dip. The base
  // quantity of 230 is the reference that the rows later report as stored. Only the start time
  // depends on the argument, so two of these files differ in nothing but when they begin.
  testfile::WaveformEvent event;
  testfile::WaveChannel va;
  va.wave.seconds = 0.6;
  va.wave.planted = {{0.2, 0.3, 60.0}};
  event.channels = {va};
  event.baseQuantity = 230.0;
  event.start = TIMESTAMPPQDIF{fixtures::kFirstDay, second};
  return testfile::WaveformEventFile(event);
}

// The later file is named first on the command line, so finding the earlier one in row 0 shows
// that the rows were sorted and not just kept in argument order. The starts are 7200 s and 3600 s,
// that is 02:00 and 01:00.
TEST(EventsCommand, JsonRowsHaveTheFieldsAndAreSortedByTime) {
  testfile::TempFile later("later.pqd");
  testfile::TempFile earlier("earlier.pqd");
  ASSERT_TRUE(testfile::WriteFile(DipFile(7200.0), later.path()));
  ASSERT_TRUE(testfile::WriteFile(DipFile(3600.0), earlier.path()));
  const RunResult run =
      RunTool({"events", later.path(), earlier.path(), "--format", "json"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The ordered type keeps keys as they were written. The plain json type sorts them by name,
  // which would make the check of the key order below meaningless.
  const nlohmann::ordered_json rows = nlohmann::ordered_json::parse(run.out);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["file"], earlier.path());
  EXPECT_EQ(rows[1]["file"], later.path());
  const std::vector<std::string> kFields = {"file",
                                            "observation",
                                            "time",
                                            "category",
                                            "channels",
                                            "phases",
                                            "worst_phase",
                                            "residual_percent",
                                            "reference",
                                            "reference_source",
                                            "magnitude",
                                            "duration_s",
                                            "source",
                                            "computed_residual_percent",
                                            "computed_duration_s",
                                            "itic",
                                            "semi_f47"};
  std::vector<std::string> keys;
  for (const auto& item : rows[0].items()) keys.push_back(item.key());
  EXPECT_EQ(keys, kFields);
  const auto& row = rows[0];
  EXPECT_EQ(row["observation"], 0);
  EXPECT_EQ(row["category"], "ID_DISTURB_1159_SHORTDUR_INSTANT_SAG");
  EXPECT_EQ(row["channels"], nlohmann::ordered_json::array({"Va"}));
  EXPECT_EQ(row["phases"], nlohmann::ordered_json::array({"AN"}));
  EXPECT_EQ(row["worst_phase"], "AN");
  EXPECT_NEAR(row["residual_percent"].get<double>(), 60.0, 1e-6);
  EXPECT_EQ(row["reference"], 230.0);
  EXPECT_EQ(row["reference_source"], "stored");
  // The dip runs from 0.2 s to 0.3 s, so 0.1 s is expected; the tolerance allows for a duration
  // worked out from the waveform and not read from the file.
  EXPECT_NEAR(row["duration_s"].get<double>(), 0.1, 0.02);
  EXPECT_EQ(row["source"], "computed");
  // The source is "computed", so the residual already sits in the main field and the separate
  // computed one stays null.
  EXPECT_TRUE(row["computed_residual_percent"].is_null());
  EXPECT_EQ(row["itic"], "outside");
  EXPECT_EQ(row["semi_f47"], "pass");
  // The first 22 characters end at hundredths of a second: a start at 01:00:00 plus 0.2 s gives
  // 01:00:00.20, and the finer digits are left open.
  EXPECT_EQ(row["time"].get<std::string>().substr(0, 22),
            "2022-09-21T01:00:00.20");
}

TEST(EventsCommand, CsvAndTextCarryTheSameRows) {
  testfile::TempFile file("dip.pqd");
  ASSERT_TRUE(testfile::WriteFile(DipFile(3600.0), file.path()));
  const RunResult csv = RunTool({"events", file.path(), "--format", "csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  const std::vector<std::string> lines = Lines(csv.out);
  // One line of column names and one row for the single dip.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            "file,observation,time,category,channels,phases,worst_phase,"
            "residual_percent,reference,reference_source,magnitude,duration_s,"
            "source,computed_residual_percent,computed_duration_s,itic,"
            "semi_f47");
  const std::vector<std::string> cells = CsvCells(lines[1]);
  // The size is asserted first because the checks below index into the cells. Counting from 0,
  // cell 3 is the category, 9 the reference source and 15 the itic result.
  ASSERT_EQ(cells.size(), 17u);
  EXPECT_EQ(cells[3], "ID_DISTURB_1159_SHORTDUR_INSTANT_SAG");
  EXPECT_EQ(cells[9], "stored");
  EXPECT_EQ(cells[15], "outside");
  const RunResult text = RunTool({"events", file.path()});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(Lines(text.out)[0], "events: 1");
  // The text table has the short lower-case category, while the CSV has the full identifier.
  EXPECT_NE(text.out.find("shortdur_instant_sag"), std::string::npos);
  // The spaces on both sides keep the match from succeeding inside a longer number such as 160.0.
  EXPECT_NE(text.out.find(" 60.0 "), std::string::npos);
}

// Having nothing to analyse is no error: the output is an empty array, the status 0 and standard
// error stays empty.
TEST(EventsCommand, FilesWithoutWaveformsGiveNoEvents) {
  testfile::TempFile trend("trend.pqd");
  ASSERT_TRUE(testfile::WriteFile(fixtures::DailyTrendFile(0), trend.path()));
  const RunResult run = RunTool({"events", trend.path(), "--format", "json"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "[]\n");
  EXPECT_EQ(run.err, "");
}

TEST(EventsCommand, ADamagedFileIsNamedWithItsLossAndStatus1) {
  testfile::TempFile whole("whole.pqd");
  testfile::TempFile cut("cut.pqd");
  ASSERT_TRUE(testfile::WriteFile(DipFile(3600.0), whole.path()));
  std::string bytes = ReadWholeFile(whole.path());
  // Dropping the last 64 bytes leaves a file that can still be opened but has lost part of its
  // data.
  bytes.resize(bytes.size() - 64);
  ASSERT_TRUE(testfile::WriteBytes(
      cut.path(), std::vector<uint8_t>(bytes.begin(), bytes.end())));
  const RunResult run = RunTool({"events", whole.path(), cut.path()});
  EXPECT_EQ(run.status, 1);
  // The warning must be the first thing on standard error, so the intact file has caused none
  // before it. What follows "record " is left open.
  EXPECT_EQ(run.err.rfind("corvalt: warning: " + cut.path() + ": record ", 0),
            0u)
      << run.err;
  EXPECT_EQ(Lines(run.out)[0], "events: 1");  // the whole file's event
}

// No base quantity is set here, so the reference has to come from --nominal. The dip is to 50 % of
// the wave's own level, yet 46 % is expected: 46 % of 250 is 115, which is half of 230.
TEST(EventsCommand, TheNominalGivenIsTheReferenceWhereNoneIsStored) {
  testfile::WaveformEvent event;
  testfile::WaveChannel va;
  va.wave.planted = {{0.2, 0.3, 50.0}};
  event.channels = {va};
  testfile::TempFile file("nominal.pqd");
  ASSERT_TRUE(
      testfile::WriteFile(testfile::WaveformEventFile(event), file.path()));
  const RunResult run =
      RunTool({"events", file.path(), "--nominal", "250", "--format", "json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json rows = nlohmann::json::parse(run.out);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["reference_source"], "nominal");
  EXPECT_EQ(rows[0]["reference"], 250.0);
  EXPECT_NEAR(rows[0]["residual_percent"].get<double>(), 46.0, 1e-6);
  // A negative nominal is refused with status 2, distinct from the 1 given for a damaged file.
  const RunResult bad = RunTool({"events", file.path(), "--nominal", "-3"});
  EXPECT_EQ(bad.status, 2);
}

TEST(EventsCommand, TheRealRecordingHasNoDisturbance) {
  // The recording may not be present on every machine, so the test is skipped, not failed, when
  // the file cannot be opened.
  if (!std::ifstream(kRecording)) GTEST_SKIP() << "no " << kRecording;
  const RunResult run = RunTool({"events", kRecording, "--format", "json"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The exact output is compared, so a single false detection in the recording would fail the
  // test.
  EXPECT_EQ(run.out, "[]\n");
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
