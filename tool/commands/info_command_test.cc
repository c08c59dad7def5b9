// corvalt info: the records and observations of the sample, as text and as
// JSON, with either epoch.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "testing/file_builder.h"
#include "testing/tool_fixtures.h"
#include "testing/tool_runner.h"

namespace corvalt {
namespace tool {
namespace {

// Splitting at white space makes the comparisons independent of column widths. A cell of several
// words becomes several entries, and an empty cell leaves no trace.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

TEST(InfoCommand, ListsEveryRecordThenEveryObservation) {
  const RunResult run = RunTool({"info", kSample});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.err.empty());
  const std::vector<std::string> lines = Lines(run.out);
  // One count line, one heading and 5 records make 7; the data sources add 3 and the observations
  // 4, hence 14. The fixed indexes below rest on this layout.
  ASSERT_EQ(lines.size(), 14u) << run.out;
  EXPECT_EQ(lines[0], "records: 5");
  EXPECT_EQ(Words(lines[1]),
            (std::vector<std::string>{"index", "kind", "tag", "header", "body",
                                      "position"}));
  const char* kKinds[] = {"tagContainer", "tagRecDataSource",
                          "tagRecMonitorSettings", "tagRecObservation",
                          "tagRecObservation"};
  const char* kTags[] = {"89738606-f1c3-11cf-9d89-0080c72e70a3",
                         "89738619-f1c3-11cf-9d89-0080c72e70a3",
                         "b48d858c-f5f5-11cf-9d89-0080c72e70a3",
                         "8973861a-f1c3-11cf-9d89-0080c72e70a3",
                         "8973861a-f1c3-11cf-9d89-0080c72e70a3"};
  long position = 0;
  for (int i = 0; i < 5; ++i) {
    const std::vector<std::string> w = Words(lines[size_t(2 + i)]);
    // Six words for six columns: no cell is empty and none contains a space, so w[0] to w[5] match
    // the headings.
    ASSERT_EQ(w.size(), 6u) << lines[size_t(2 + i)];
    EXPECT_EQ(w[0], std::to_string(i));
    EXPECT_EQ(w[1], kKinds[i]);
    EXPECT_EQ(w[2], kTags[i]);
    EXPECT_EQ(w[3], "64");
    // The records follow each other: header, body, next header.
    EXPECT_EQ(w[5], std::to_string(position));
    // Adds the fixed header of 64 bytes and the body size that the row itself prints. Record 0
    // starts at 0, record 1 at 64 plus the body size of record 0, and so on; a gap or an overlap
    // fails at the next row.
    position += 64 + std::stol(w[4]);
  }
  EXPECT_EQ(lines[7], "data sources: 1");
  EXPECT_EQ(Words(lines[8]), (std::vector<std::string>{"record", "name",
                                                       "vendor", "equipment"}));
  EXPECT_EQ(lines[10], "observations: 2");
  EXPECT_EQ(
      Words(lines[11]),
      (std::vector<std::string>{"index", "record", "name", "start", "channels",
                                "category", "residual", "trigger", "holds"}));
  // The name takes five words, "Voltage sag on phase A". The two dashes after the channel count 6
  // are category and residual, as the listing finds no stored event for this observation.
  EXPECT_EQ(Words(lines[12]), (std::vector<std::string>{
                                  "0", "3", "Voltage", "sag", "on", "phase",
                                  "A", "2024-03-14T09:26:53.120000", "6", "-",
                                  "-", "ID_TRIGGER_METH_CHANNEL", "waveform",
                                  "6", "ch,", "6400", "S/s,", "0.06", "s"}));
  // One sample a minute is 1 / 60 = 0.01667 samples a second; over 3600 s that makes 60 samples.
  EXPECT_EQ(Words(lines[13]), (std::vector<std::string>{
                                  "1", "4", "RMS", "voltage,", "1", "minute",
                                  "2024-03-14T09:00:00.000000", "3", "-", "-",
                                  "ID_TRIGGER_METH_PERIODIC", "waveform", "3",
                                  "ch,", "0.01667", "S/s,", "3600", "s"}));
}

TEST(InfoCommand, EpochOptionCountsDaysFrom1900) {
  const RunResult run = RunTool({"info", "--epoch", "1900-01-01", kSample});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("2024-03-16T09:26:53.120000"), std::string::npos);
  // The date under the default epoch must be gone altogether, so the start of the second
  // observation has to move by the two days as well.
  EXPECT_EQ(run.out.find("2024-03-14T"), std::string::npos);
}

TEST(InfoCommand, JsonHoldsTheSameListing) {
  const RunResult run = RunTool({"info", kSample, "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json doc = nlohmann::json::parse(run.out);
  EXPECT_EQ(doc.at("file"), kSample);
  EXPECT_EQ(doc.at("complete"), true);
  // No --epoch is given, so this is the default; the dates below are counted from it.
  EXPECT_EQ(doc.at("epoch"), "1899-12-30");
  ASSERT_EQ(doc.at("records").size(), 5u);
  EXPECT_EQ(doc.at("records").at(2).at("kind"), "tagRecMonitorSettings");
  EXPECT_EQ(doc.at("records").at(2).at("tag"),
            "b48d858c-f5f5-11cf-9d89-0080c72e70a3");
  EXPECT_EQ(doc.at("records").at(0).at("position"), 0);
  ASSERT_EQ(doc.at("observations").size(), 2u);
  // The start_days check below is exact, without a tolerance. 09:26:53.12 is 9 * 3600 + 26 * 60 +
  // 53.12 = 34013.12 seconds, divided by 86400 for the part of a day, and 45365 is the number of
  // days from 1899-12-30 to 2024-03-14.
  const nlohmann::json& event = doc.at("observations").at(0);
  EXPECT_EQ(event.at("record"), 3);
  EXPECT_EQ(event.at("name"), "Voltage sag on phase A");
  EXPECT_EQ(event.at("start"), "2024-03-14T09:26:53.120000");
  // The C interface's fractional days, as stored.
  EXPECT_EQ(event.at("start_days").get<double>(), 34013.12 / 86400.0 + 45365.0);
  EXPECT_EQ(event.at("channels"), 6);
  EXPECT_EQ(event.at("trigger_method"), 1);
  EXPECT_EQ(event.at("trigger_method_name"), "ID_TRIGGER_METH_CHANNEL");
  // 20 ms after the start, so the trigger time cannot be a copy of the start time.
  EXPECT_EQ(event.at("time_triggered"), "2024-03-14T09:26:53.140000");
}

TEST(InfoCommand, SaysWhatEachObservationHoldsAndWhoRecordedIt) {
  const RunResult sample = RunTool({"info", kSample});
  ASSERT_EQ(sample.status, 0) << sample.err;
  // The newline in the expected text shows that "holds" is the last column. The three spaces come
  // from padding: this trigger name is one character shorter than ID_TRIGGER_METH_PERIODIC in the
  // other row, and two spaces part the columns.
  EXPECT_NE(sample.out.find("ID_TRIGGER_METH_CHANNEL   waveform 6 ch, 6400 "
                            "S/s, 0.06 s\n"),
            std::string::npos)
      << sample.out;
  EXPECT_TRUE(HasLine(sample.out, "data sources: 1")) << sample.out;
  // The name is in quotes, and the dashes show that neither a vendor nor an equipment identifier
  // is stored.
  EXPECT_TRUE(HasLine(sample.out,
                      "       1  \"Feeder 7 substation monitor\"  -       -"))
      << sample.out;

  testfile::TempFile file("trend.pqd");
  ASSERT_TRUE(testfile::WriteFile(fixtures::DailyTrendFile(0), file.path()));
  const RunResult trend = RunTool({"info", file.path()});
  ASSERT_EQ(trend.status, 0) << trend.err;
  // Trend data is summed up by its channels and kinds of value instead of rate and length. With no
  // longer trigger name in the table, two spaces follow this one.
  EXPECT_NE(trend.out.find("ID_TRIGGER_METH_PERIODIC  trend Va RMS, Vb RMS (2 "
                           "ch): RMS (min/avg/max)\n"),
            std::string::npos)
      << trend.out;
  const nlohmann::json doc =
      nlohmann::json::parse(RunTool({"info", kSample, "--json"}).out);
  // The same words as in the text table, since both forms take them from one description of the
  // observation.
  EXPECT_EQ(doc.at("observations").at(0).at("holds"),
            "waveform 6 ch, 6400 S/s, 0.06 s");
  EXPECT_EQ(doc.at("data_sources").at(0).at("name"),
            "Feeder 7 substation monitor");
  // The source is the second record, after the container at index 0.
  EXPECT_EQ(doc.at("data_sources").at(0).at("record"), 1);
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
