// corvalt export: CSV and JSON give back exactly the values that
// pqdif_observation_series_data hands to a host.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "testing/file_builder.h"
#include "testing/sample_files.h"
#include "testing/tool_runner.h"

namespace corvalt {
namespace tool {
namespace {

// The sample's observations and their records.
struct SampleObservation {
  // Passed to export as the observation argument; it counts observations from 0, not records.
  int number;
  // Index among all the file's records, which HostSeriesValues takes and the JSON export gives as
  // "record"; it is 3 where number is 0.
  int record;
  int channels;
  // The same for every channel of the observation, so it is also the number of numeric CSV columns
  // that one channel gives.
  int series;
};
// The first entry reads: observation 0 is record 3 and has 6 channels of 2 series, so 12 series
// are compared; the second gives 3 times 4, another 12. The tests assert these counts before they
// index by them, so a sample that no longer matches the table stops there.
const SampleObservation kObservations[] = {{0, 3, 6, 2}, {1, 4, 3, 4}};

// Compares the stored bytes, not the numbers: 0.0 and -0.0 differ here although == finds them
// equal, and a NaN matches a NaN of the same bits although == never does.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The numeric columns of a CSV export (the ISO 8601 column left out), in
// order, each as the values read back with strtod.
std::vector<std::vector<double>> NumericColumns(
    const std::string& csv, std::vector<std::string>* heads) {
  const std::vector<std::string> lines = Lines(csv);
  std::vector<std::vector<double>> columns;
  // With no header there is nothing to index; the empty result then fails the caller's check of
  // the column count.
  if (lines.empty()) return columns;
  const std::vector<std::string> header = CsvCells(lines[0]);
  // Positions of the kept columns in the full header. For "Va TIME [s],Va TIME [iso 8601],Va VAL
  // [V]" it becomes {0, 2}, so columns[1] and heads[1] both belong to cell 2 of a row.
  std::vector<size_t> numeric;
  for (size_t c = 0; c < header.size(); ++c) {
    if (header[c].find("[iso 8601]") != std::string::npos) continue;
    numeric.push_back(c);
    heads->push_back(header[c]);
  }
  columns.resize(numeric.size());
  for (size_t r = 1; r < lines.size(); ++r) {
    const std::vector<std::string> cells = CsvCells(lines[r]);
    for (size_t i = 0; i < numeric.size(); ++i) {
      // at() throws when a row has fewer cells than the header needs, which fails the test instead
      // of reading past the row.
      const std::string& cell = cells.at(numeric[i]);
      // strtod would read an empty cell as 0, so it is skipped and the column holds just the
      // values written. The columns may therefore differ in length.
      if (!cell.empty())
        columns[i].push_back(std::strtod(cell.c_str(), nullptr));
    }
  }
  return columns;
}

// A failed ASSERT leaves this helper but not the test that called it, so the caller goes on to its
// next series and each series reports its first difference at most.
void ExpectSameValues(const std::vector<double>& got,
                      const std::vector<double>& want,
                      const std::string& what) {
  // Checked first because the loop indexes got by the length of want.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) {
    ASSERT_TRUE(SameBits(got[i], want[i]))
        << what << " value " << i << ": " << got[i] << " != " << want[i];
  }
}

TEST(ExportCommand, CsvOfEachChannelGivesBackTheHostValuesExactly) {
  for (const SampleObservation& o : kObservations) {
    for (int c = 0; c < o.channels; ++c) {
      const RunResult run =
          RunTool({"export", kSample, std::to_string(o.number), "--channel",
                   std::to_string(c)});
      ASSERT_EQ(run.status, 0) << run.err;
      std::vector<std::string> heads;
      const std::vector<std::vector<double>> columns =
          NumericColumns(run.out, &heads);
      // The channel's time series comes first, then the others in order.
      ASSERT_EQ(int(columns.size()), o.series);
      // Column s and host series s are paired by position alone; the column's head appears in the
      // message, but is not compared.
      for (int s = 0; s < o.series; ++s) {
        std::vector<double> host;
        ASSERT_TRUE(HostSeriesValues(kSample, o.record, c, s, &host));
        ExpectSameValues(columns[size_t(s)], host,
                         "observation " + std::to_string(o.number) +
                             " channel " + std::to_string(c) + " series " +
                             std::to_string(s) + " (" + heads[size_t(s)] + ")");
      }
    }
  }
}

// One run exports the whole observation, without --channel, so a channel is found by its place in
// the "channels" array. The numbers pass through the JSON parser's conversion to double and must
// still match bit for bit; a null among them would make get throw.
TEST(ExportCommand, JsonGivesBackTheHostValuesExactly) {
  for (const SampleObservation& o : kObservations) {
    const RunResult run = RunTool(
        {"export", kSample, std::to_string(o.number), "--format", "json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json doc = nlohmann::json::parse(run.out);
    EXPECT_EQ(doc.at("record"), o.record);
    ASSERT_EQ(int(doc.at("channels").size()), o.channels);
    for (int c = 0; c < o.channels; ++c) {
      const nlohmann::json& channel = doc.at("channels").at(size_t(c));
      ASSERT_EQ(int(channel.at("series").size()), o.series);
      for (int s = 0; s < o.series; ++s) {
        std::vector<double> host;
        ASSERT_TRUE(HostSeriesValues(kSample, o.record, c, s, &host));
        ExpectSameValues(
            channel.at("series")
                .at(size_t(s))
                .at("values")
                .get<std::vector<double>>(),
            host,
            "channel " + std::to_string(c) + " series " + std::to_string(s));
      }
    }
  }
}

TEST(ExportCommand, CsvOfAllChannelsWritesOneSharedTimeColumn) {
  const RunResult run = RunTool({"export", kSample, "0"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  // An assertion that stops the test, since lines[384] is read below.
  ASSERT_EQ(lines.size(), 385u);  // the header and 384 samples
  EXPECT_EQ(lines[0],
            "Va TIME [s],Va TIME [iso 8601],Va VAL [V],"
            "Vb VAL [V],Vc VAL [V],Ia VAL [A],Ib VAL [A],"
            "Ic VAL [A]");
  // Compared as text: the first relative time must be written as plain "0", not "0.0".
  EXPECT_EQ(CsvCell(lines[1], 0), "0");
  EXPECT_EQ(CsvCell(lines[1], 1), "2024-03-14T09:26:53.120000");
  // The last of 384 samples lies 383 intervals after the first: at 6400 samples a second that is
  // 383 / 6400 = 0.05984375 s, and 53.12 s plus this, to six decimals, is 53.179844.
  EXPECT_EQ(CsvCell(lines[384], 1), "2024-03-14T09:26:53.179844");
}

TEST(ExportCommand, EpochMovesTheAbsoluteTimes) {
  const RunResult run =
      RunTool({"export", kSample, "1", "--epoch", "1900-01-01"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(CsvCell(lines[2], 1), "2024-03-16T09:01:00.000000");
}

TEST(ExportCommand, WritesToTheOutputFileOnly) {
  testfile::TempFile out("export.csv");
  const RunResult run = RunTool({"export", kSample, "1", "-o", out.path()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out.empty());
  // A second run without -o supplies the expected text, so the file must hold the same bytes that
  // would have gone to standard output.
  const RunResult direct = RunTool({"export", kSample, "1"});
  EXPECT_EQ(ReadWholeFile(out.path()), direct.out);
  // The header and 60 rows. The comparison above would also pass if both runs wrote nothing; this
  // count rules that out.
  EXPECT_EQ(Lines(direct.out).size(), 61u);
}

TEST(ExportCommand, NamesAnUnwritableOutputAndAChannelOutOfRange) {
  const RunResult unwritable =
      RunTool({"export", kSample, "1", "-o", "/nonexistent-dir/out.csv"});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.err.find("cannot write /nonexistent-dir/out.csv"),
            std::string::npos)
      << unwritable.err;
  // With 3 channels the valid indexes are 0 to 2, so 3 is the first one past the end. Nothing may
  // reach standard output, not even a header.
  const RunResult channel = RunTool({"export", kSample, "1", "--channel", "3"});
  EXPECT_EQ(channel.status, 1);
  EXPECT_TRUE(channel.out.empty());
  EXPECT_EQ(channel.err, "corvalt: " + kSample +
                             ": channel index 3 out of range (the observation "
                             "has 3 channels)\n");
}

TEST(ExportCommand, WarnsAboutASeriesThatDoesNotDecode) {
  // Storage method 2 alone yields no values although a vector is stored.
  testfile::FileLayout layout =
      testfile::OneSeriesFile(testfile::Array(ID_PHYS_TYPE_REAL8, {1.0, 2.0}));
  testfile::DataSource source;
  testfile::ChannelDefn channel;
  testfile::SeriesDefn series;
  series.storageMethod = uint32_t(ID_SERIES_METHOD_SCALED);
  channel.series = {series};
  source.channels = {channel};
  // Replaces the ready-made data source, while the observation record with its two stored values
  // stays as it was.
  layout.records[0] = testfile::DataSourceRecord(source);
  testfile::TempFile file("undecodable.pqd");
  ASSERT_TRUE(testfile::WriteFile(layout, file.path()));
  const RunResult run = RunTool({"export", file.path(), "0"});
  // A series that does not decode is a warning, not a failure: the status stays 0 and the export
  // still writes its header.
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "corvalt: warning: " + file.path() +
                         ": channel 0 series 0 does not decode; left out\n"
                         "corvalt: warning: " +
                         file.path() +
                         ": observation 0 has no values to export: channel 0 "
                         "\"V1\" (its values do not decode)\n");
  // The header still names the series.
  EXPECT_EQ(run.out, "V1 VAL [V]\n");
}

TEST(ExportCommand, AnObservationWithoutValuesGetsAHeaderAndANote) {
  testfile::Observation o = testfile::StandardObservation();
  for (testfile::ChannelInstance& c : o.channels) {
    // Drops the values of each series but keeps the series themselves, so they can still be named
    // in the header.
    for (testfile::SeriesInstance& s : c.series) s.values.reset();
  }
  testfile::FileLayout layout;
  layout.records = {testfile::StandardDataSource(),
                    testfile::ObservationRecord(o)};
  testfile::TempFile file("novalues.pqd");
  ASSERT_TRUE(testfile::WriteFile(layout, file.path()));
  const RunResult run = RunTool({"export", file.path(), "0"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "corvalt: warning: " + file.path() +
                         ": observation 0 has no values to export: channel 0 "
                         "\"Va\" (no values stored), channel 1 \"Ib\" (no "
                         "values stored)\n");
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 1u) << run.out;
  // rfind from position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(lines[0].rfind("Va VAL [V],", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(",Ib VAL [V]"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
