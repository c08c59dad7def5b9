// corvalt export of several files: a month of daily trend files becomes
// one CSV timeline of the chosen channel and value type, sorted by time,
// one row per time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "testing/file_builder.h"
#include "testing/tool_fixtures.h"
#include "testing/tool_runner.h"

namespace corvalt {
namespace tool {
namespace {

// The month's daily files, written once for the suite.
class Month : public ::testing::Test {
 protected:
  static constexpr int kDays = 30;
  static void SetUpTestSuite() {
    files_ = new std::vector<std::unique_ptr<testfile::TempFile>>();
    for (int day = 0; day < kDays; ++day) {
      files_->push_back(std::make_unique<testfile::TempFile>(
          "day" + std::to_string(day) + ".pqd"));
      ASSERT_TRUE(testfile::WriteFile(fixtures::DailyTrendFile(day),
                                      files_->back()->path()));
    }
  }
  static void TearDownTestSuite() {
    delete files_;
    files_ = nullptr;
  }
  static const std::string& Path(int day) {
    return (*files_)[size_t(day)]->path();
  }
  static std::vector<std::string>* Args(std::vector<std::string> options) {
    static std::vector<std::string> args;
    args = {"export"};
    // Given out of order: the timeline sorts.
    for (int day = kDays - 1; day >= 0; day -= 2) args.push_back(Path(day));
    for (int day = 0; day < kDays; day += 2) args.push_back(Path(day));
    args.insert(args.end(), options.begin(), options.end());
    return &args;
  }
  static std::vector<std::unique_ptr<testfile::TempFile>>* files_;
};
std::vector<std::unique_ptr<testfile::TempFile>>* Month::files_ = nullptr;

TEST_F(Month, BecomesOneSortedTimelineOfTheChosenChannel) {
  const RunResult run =
      RunTool(*Args({"--channel", "Va RMS", "--value-type", "AVG"}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.err.empty()) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), size_t(1 + kDays * fixtures::kTrendValues));
  EXPECT_EQ(lines[0], "time [iso 8601],Va RMS AVG [V]");
  EXPECT_EQ(CsvCell(lines[1], 0), "2022-09-21T00:00:00.000000");
  EXPECT_EQ(CsvCell(lines.back(), 0), "2022-10-20T23:50:00.000000");
  for (int day = 0; day < kDays; ++day) {
    for (int k = 0; k < fixtures::kTrendValues; ++k) {
      const std::vector<std::string> cells =
          CsvCells(lines[size_t(1 + day * fixtures::kTrendValues + k)]);
      ASSERT_EQ(cells.size(), 2u);
      ASSERT_EQ(std::strtod(cells[1].c_str(), nullptr),
                fixtures::TrendAverage(0, day, k))
          << "day " << day << " value " << k;
    }
  }
  // Strictly increasing times: the ISO text sorts as the time does.
  for (size_t r = 2; r < lines.size(); ++r) {
    ASSERT_LT(CsvCell(lines[r - 1], 0), CsvCell(lines[r], 0)) << "row " << r;
  }
}

TEST_F(Month, PutsTheValuesOfOneTimeInOneRow) {
  const RunResult run = RunTool(*Args({"--channel", "V? RMS"}));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), size_t(1 + kDays * fixtures::kTrendValues));
  EXPECT_EQ(lines[0],
            "time [iso 8601],Va RMS MIN [V],Va RMS AVG [V],Va RMS MAX [V],"
            "Vb RMS MIN [V],Vb RMS AVG [V],Vb RMS MAX [V]");
  const std::vector<std::string> first = CsvCells(lines[1]);
  ASSERT_EQ(first.size(), 7u);
  EXPECT_EQ(std::strtod(first[5].c_str(), nullptr),
            fixtures::TrendAverage(1, 0, 0));
}

TEST_F(Month, OneFileGivesOneTimelineWhenAskedAndOneCsvPerObservationElse) {
  const RunResult timeline =
      RunTool({"export", Path(3), "--timeline", "--phase", "BN"});
  ASSERT_EQ(timeline.status, 0) << timeline.err;
  ASSERT_EQ(Lines(timeline.out).size(), size_t(1 + fixtures::kTrendValues));
  EXPECT_EQ(Lines(timeline.out)[0],
            "time [iso 8601],Vb RMS MIN [V],Vb RMS AVG [V],Vb RMS MAX [V]");

  testfile::TempFile dir("each-observation");
  const RunResult each = RunTool({"export", Path(3), "-o", dir.path()});
  ASSERT_EQ(each.status, 0) << each.err;
  EXPECT_TRUE(each.out.empty());
  std::string stem = Path(3).substr(Path(3).find_last_of('/') + 1);
  stem.resize(stem.size() - 4);  // ".pqd"
  const std::string written = dir.path() + "/" + stem + "-obs0.csv";
  const std::string single = RunTool({"export", Path(3), "0"}).out;
  EXPECT_FALSE(single.empty());
  EXPECT_TRUE(ReadWholeFile(written) == single) << written;
  std::remove(written.c_str());
  rmdir(dir.path().c_str());
}

TEST_F(Month, SelectionMatchingNothingNamesWhatExists) {
  const RunResult run = RunTool(*Args({"--channel", "Vx*"}));
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.out.empty());
  EXPECT_EQ(run.err,
            "corvalt: nothing matches --channel \"Vx*\"; every file has "
            "channels Va RMS, Vb RMS; phases AN, BN; quantities voltage; "
            "value types min, avg, max; characteristics rms\n");
}

TEST(Timeline, LeavesOutValuesWhoseTimeIsNotANumber) {
  testfile::Observation obs;
  obs.startTime = TIMESTAMPPQDIF{fixtures::kFirstDay, 0.0};
  testfile::ChannelInstance channel;
  testfile::SeriesInstance time, value;
  time.values = testfile::Array(ID_PHYS_TYPE_REAL8, {0.0, NAN, 1.0, INFINITY});
  value.values = testfile::Array(ID_PHYS_TYPE_REAL8, {1.0, 2.0, 3.0, 4.0});
  channel.series = {time, value};
  obs.channels = {channel};
  testfile::DataSource source;
  testfile::ChannelDefn defn;
  defn.series = {
      fixtures::Series(ID_QU_SECONDS, fixtures::kTimeValue,
                       fixtures::kInstantaneous, "time"),
      fixtures::Series(ID_QU_VOLTS, fixtures::kAvg, fixtures::kRms, "avg")};
  source.channels = {defn};
  testfile::TempFile file("nan-times.pqd");
  ASSERT_TRUE(
      testfile::WriteFile(fixtures::FieldLayout(source, obs), file.path()));
  const RunResult run = RunTool({"export", file.path(), "--timeline"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err,
            "corvalt: warning: 2 values have no time that the timeline can "
            "hold; left out\n");
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 3u) << run.out;
  EXPECT_EQ(CsvCell(lines[1], 1), "1");
  EXPECT_EQ(CsvCell(lines[2], 1), "3");
}

TEST(Timeline, JoinsFilesOnTheirTimesAndLeavesGapsEmpty) {
  testfile::TempFile day("day.pqd"), harmonics("harmonics.pqd");
  ASSERT_TRUE(testfile::WriteFile(fixtures::DailyTrendFile(0), day.path()));
  ASSERT_TRUE(testfile::WriteFile(fixtures::HarmonicFile(1), harmonics.path()));
  const RunResult run = RunTool({"export", harmonics.path(), day.path(),
                                 "--value-type", "AVG", "--timeline"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.err.empty()) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), size_t(1 + fixtures::kTrendValues));
  EXPECT_EQ(lines[0],
            "time [iso 8601],Va HD AVG [%],Va THD AVG [%],Va RMS AVG [V],"
            "Vb RMS AVG [V]");
  // The harmonic file's two times are the day's first two.
  EXPECT_EQ(CsvCells(lines[1]),
            (std::vector<std::string>{"2022-09-21T00:00:00.000000", "100", "50",
                                      "230", "231"}));
  EXPECT_EQ(CsvCell(lines[2], 2), "1");
  EXPECT_EQ(CsvCells(lines[3]),
            (std::vector<std::string>{"2022-09-21T00:20:00.000000", "", "",
                                      "230.001953125", "231.001953125"}));
}

TEST(Timeline, KeepsTheFirstOfValuesThatRepeatATime) {
  testfile::TempFile day("day.pqd");
  ASSERT_TRUE(testfile::WriteFile(fixtures::DailyTrendFile(0), day.path()));
  const RunResult once =
      RunTool({"export", day.path(), "--timeline", "--channel", "Va RMS"});
  const RunResult twice =
      RunTool({"export", day.path(), day.path(), "--channel", "Va RMS"});
  ASSERT_EQ(twice.status, 0) << twice.err;
  EXPECT_EQ(twice.out, once.out);
  EXPECT_EQ(twice.err,
            "corvalt: warning: 432 values fall on a time their column "
            "already holds; the first is kept\n");
}

TEST(Timeline, NamesTheFileThatCannotBeRead) {
  testfile::TempFile day("day.pqd");
  ASSERT_TRUE(testfile::WriteFile(fixtures::DailyTrendFile(0), day.path()));
  const std::string missing = "/nonexistent-dir/day2.pqd";
  const RunResult run = RunTool({"export", day.path(), missing});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.out.empty());
  EXPECT_EQ(run.err, "corvalt: " + missing +
                         ": cannot open: No such file or directory\n");
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
