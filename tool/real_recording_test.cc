// Every subcommand on the real recording from the field, when it is
// present: a day of trends whose checksums are CRC-32 of the decoded
// bodies and whose days count from 1899-12-30.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "testing/file_builder.h"
#include "testing/tool_runner.h"

namespace corvalt {
namespace tool {
namespace {

// Runs the tool, and one host example program, on a single recording and compares exit status and
// output with values that hold for that recording. SetUp comes before each test and skips it when
// the file cannot be opened, so a machine without the recording reports skips, not failures. The
// tests share only the recording's path: each starts its own processes, so their order does not
// matter. The expected counts, names and times belong to this one recording and have to change
// with it.
class RealRecording : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and keeps the test's body from running, so no test needs its
    // own check for the file.
    if (!std::ifstream(kRecording).good()) {
      GTEST_SKIP() << kRecording << " is not present";
    }
  }
};

TEST_F(RealRecording, InfoListsItsDayOfTrends) {
  const RunResult run = RunTool({"info", kRecording});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(HasLine(run.out, "records: 41"));
  EXPECT_TRUE(HasLine(run.out, "observations: 38"));
  EXPECT_NE(run.out.find("Basic Trend  2022-09-21T00:00:00.000000"),
            std::string::npos)
      << run.out;
  const RunResult json = RunTool({"info", kRecording, "--json"});
  // Fatal on purpose: parse throws on text that is not JSON, which would hide the tool's failure
  // behind an exception.
  ASSERT_EQ(json.status, 0);
  const nlohmann::json doc = nlohmann::json::parse(json.out);
  ASSERT_EQ(doc.at("observations").size(), 38u) << json.out;
  // 44825 days after 1899-12-30 is 2022-09-21, the midnight that the text form shows above. A
  // whole number is exact in a double, so plain equality will do.
  EXPECT_EQ(doc.at("observations").at(0).at("start_days"), 44825.0);
  EXPECT_EQ(doc.at("observations").at(0).at("trigger_method_name"),
            "ID_TRIGGER_METH_PERIODIC");
}

TEST_F(RealRecording, CheckFindsCrcChecksumsAndNoProblem) {
  const RunResult run = RunTool({"check", kRecording, "--json"});
  EXPECT_EQ(run.status, 0) << run.out;
  const nlohmann::json doc = nlohmann::json::parse(run.out);
  EXPECT_EQ(doc.at("ok"), true);
  EXPECT_EQ(doc.at("problems").size(), 0u) << doc.at("problems");
  // 40 and 1 make up the 41 records, so each record is accounted for. Record 0 is the one that
  // gives no checksum.
  EXPECT_EQ(doc.at("checksums").at("crc32-decoded"), 40);
  EXPECT_EQ(doc.at("checksums").at("not-given"), 1);
  ASSERT_EQ(doc.at("records").size(), 41u);
  EXPECT_EQ(doc.at("records").at(0).at("checksum_match"), "not-given");
  EXPECT_EQ(doc.at("records").at(1).at("checksum_match"), "crc32-decoded");
}

TEST_F(RealRecording, ShowDumpAndExportWork) {
  // The argument counts observations, not records. The two numberings differ by three here:
  // observation 19 is record 22.
  const RunResult show = RunTool({"show", kRecording, "19"});
  ASSERT_EQ(show.status, 0) << show.err;
  EXPECT_TRUE(HasLine(show.out, "observation 19 (record 22): \"HRMS Trend\""));
  EXPECT_TRUE(HasLine(show.out, "  channels: 63"));
  // In contrast to show, dump is given a record number here.
  const RunResult dump = RunTool({"dump", kRecording, "--record", "1"});
  ASSERT_EQ(dump.status, 0) << dump.err;
  // The text has 27 characters and the vector 28 elements, so the number in brackets is the stored
  // count, not the length of the text.
  EXPECT_TRUE(HasLine(dump.out,
                      "  tagNameDS: vector ID_PHYS_TYPE_CHAR1 [28] = "
                      "\"CPDIS_11KV_OSS0037_412693DX\""));
  const RunResult json =
      RunTool({"export", kRecording, "22", "--format", "json"});
  ASSERT_EQ(json.status, 0) << json.err;
  // Only well-formed JSON is asked for here; the values themselves are compared in the CSV test
  // below.
  EXPECT_NO_THROW(nlohmann::json::parse(json.out));
}

// Parses the exported CSV back into columns of doubles and compares them bit for bit with what
// HostSeriesValues gives for the same channel, so a digit lost in printing fails the test.
TEST_F(RealRecording, ExportGivesBackTheHostValuesExactly) {
  // Observation 22 (record 25): its first channel holds a time series and
  // three decoded value series.
  const RunResult run = RunTool({"export", kRecording, "22", "--channel", "0"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_GT(lines.size(), 1u);
  std::vector<std::vector<double>> columns;
  for (size_t r = 1; r < lines.size(); ++r) {
    std::vector<double> row;
    size_t start = 0;
    int column = 0;
    // Splits at each comma, with no care for quotes, which is enough for cells without commas. At
    // the last cell find gives npos, substr clamps the huge count to the rest of the line, and the
    // loop ends after that cell is stored.
    for (;;) {
      const size_t comma = lines[r].find(',', start);
      const std::string cell = lines[r].substr(start, comma - start);
      // Cell 1 is left out, so the cells that remain line up with series 0 to 3 below.
      if (column != 1) row.push_back(std::strtod(cell.c_str(), nullptr));
      ++column;
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    // The first row creates the columns; later rows of the same width leave them as they are.
    columns.resize(row.size());
    for (size_t c = 0; c < row.size(); ++c) columns[c].push_back(row[c]);
  }
  ASSERT_EQ(columns.size(), 4u);
  for (int s = 0; s < 4; ++s) {
    std::vector<double> host;
    // The host call takes the record number, 25, where the tool took observation 22.
    ASSERT_TRUE(HostSeriesValues(kRecording, 25, 0, s, &host));
    ASSERT_EQ(columns[size_t(s)].size(), host.size());
    for (size_t i = 0; i < host.size(); ++i) {
      // Comparing bytes is stricter than ==: it tells 0.0 from -0.0, and it accepts a NaN whose
      // bits are the same.
      ASSERT_EQ(std::memcmp(&columns[size_t(s)][i], &host[i], sizeof(double)),
                0)
          << "series " << s << " value " << i;
    }
  }
}

TEST_F(RealRecording, OneTimelineOfThePhaseVoltagesOfTheDay) {
  // Observations 0 to 2 hold "Va", "Vb" and "Vc", 144 values each, at the
  // same times: one row each, a column per channel and value type.
  const RunResult run =
      RunTool({"export", kRecording, "--timeline", "--channel", "V?"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  // One header and 144 rows. Had the three observations not been merged by time, their values
  // would take 3 x 144 = 432 rows.
  ASSERT_EQ(lines.size(), 1u + 144);
  EXPECT_EQ(lines[0].rfind("time [iso 8601],Va ", 0), 0u) << lines[0];
  // The leading comma ties the match to the start of a column name.
  EXPECT_NE(lines[0].find(",Vc AVG [V]"), std::string::npos) << lines[0];
  EXPECT_EQ(CsvCell(lines[1], 0), "2022-09-21T00:00:00.000000");
  for (size_t r = 1; r < lines.size(); ++r) {
    const std::vector<std::string> cells = CsvCells(lines[r]);
    // A time missing from one of the channels would leave a gap in its row, so full rows show that
    // the three share their times.
    for (const std::string& cell : cells) {
      ASSERT_FALSE(cell.empty()) << r;
    }
    if (r > 1) {
      // ISO 8601 times of one fixed width sort as text in time order. The strict comparison also
      // rules out a repeated time.
      ASSERT_LT(CsvCell(lines[r - 1], 0), CsvCell(lines[r], 0)) << r;
    }
  }
}

TEST_F(RealRecording, InfoSaysWhatEachTrendHoldsAndComtradeRefusesIt) {
  const RunResult info = RunTool({"info", kRecording});
  ASSERT_EQ(info.status, 0) << info.err;
  // The newline is part of the expected text: nothing may follow the value types on that line.
  EXPECT_NE(info.out.find("ID_TRIGGER_METH_PERIODIC  trend Va: RMS "
                          "(avg/max/min)\n"),
            std::string::npos)
      << info.out;
  EXPECT_NE(info.out.find("trend Va HD (63 ch): SPECTRA_HGROUP (avg/max/min)"),
            std::string::npos)
      << info.out;
  EXPECT_TRUE(HasLine(info.out,
                      "       1  \"CPDIS_11KV_OSS0037_412693DX\"  "
                      "ID_VENDOR_PML  ID_EQUIP_PML_VIP"))
      << info.out;
  testfile::TempFile base("real");
  // Observation 0 is the trend of Va, which has no waveform to write, so the export has to end
  // with status 1 and name the reason.
  const RunResult comtrade = RunTool(
      {"export", kRecording, "0", "--format", "comtrade", "-o", base.path()});
  EXPECT_EQ(comtrade.status, 1);
  EXPECT_NE(comtrade.err.find("observation 0 holds no waveform channel"),
            std::string::npos)
      << comtrade.err;
}

// Reads the recording through a program other than the tool; its start of 44825 days has to agree
// with the one that info gives.
TEST_F(RealRecording, HostExampleReadsIt) {
  const RunResult run = RunProgram(CORVALT_HOST_EXAMPLE_PATH, {kRecording});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(HasLine(run.out, "41 records"));
  EXPECT_NE(run.out.find("observation \"Basic Trend\": start 44825.000000 "
                         "days, 1 channels"),
            std::string::npos)
      << run.out;
}

TEST_F(RealRecording, ReportNamesItsMeterAndPlotsItsTrendsBySpectrumApart) {
  testfile::TempFile page("real-report.html");
  const RunResult run = RunTool({"report", kRecording, "-o", page.path()});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string html = ReadWholeFile(page.path());
  EXPECT_NE(html.find("<td data-field=\"meter\">CPDIS_11KV_OSS0037_412693DX"
                      "</td>"),
            std::string::npos);
  EXPECT_NE(html.find("<td data-field=\"equipment\">ID_EQUIP_PML_VIP</td>"),
            std::string::npos);
  EXPECT_NE(html.find("<td data-field=\"to\">2022-09-21T23:59:30.000000</td>"),
            std::string::npos);
  EXPECT_NE(html.find("integrity complete"), std::string::npos);
  EXPECT_NE(html.find("<figcaption>current RMS [A]</figcaption>"),
            std::string::npos);
  // The harmonic spectra (63 channels by group each) are named, not drawn.
  EXPECT_NE(html.find("Va HD (63 channels by group, a spectrum)"),
            std::string::npos);
  // Keeps the page under two million bytes, so a change that writes far more points into it is
  // noticed here.
  EXPECT_LT(html.size(), 2u * 1000 * 1000);
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
