// corvalt export of several files: a month of daily trend files becomes
// one CSV timeline of the chosen channel and value type, sorted by time,
// one row per time.
#include "tool/timeline_merge.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "model/timeline.h"
#include "testing/file_builder.h"
#include "testing/tool_fixtures.h"
#include "testing/tool_runner.h"
#include "tool/formats/csv_writer.h"
#include "tool/number_format.h"
#include "tool/pqdif_file.h"
#include "tool/time_format.h"
#include "tool/views/observation_data.h"

namespace corvalt {
namespace tool {
namespace {

// Builds small measurement files, runs the tool's export on them and compares its output, warnings
// and exit status with known values. The Month tests share thirty daily files written once for the
// suite, while the others write the files they need. Two tests also run the tool with several jobs
// through RunAlikeWithJobs. The last test compares the streamed export with OneSortedTimeline,
// which places all observations on a single timeline in memory and writes its own CSV from that.
// Files and their order on the command line matter, because column order and the choice between
// repeated values follow it.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  const std::string text = ReadWholeFile(path);
  return std::vector<uint8_t>(text.begin(), text.end());
}

// The month's daily files, written once for the suite.
class Month : public ::testing::Test {
 protected:
  // Also fixes the row counts and the last date that the tests expect: day 29 after 2022-09-21 is
  // 2022-10-20.
  static constexpr int kDays = 30;
  static void SetUpTestSuite() {
    // Held by a static pointer, since the suite's set-up runs before there is a test object to own
    // the files.
    files_ = new std::vector<std::unique_ptr<testfile::TempFile>>();
    for (int day = 0; day < kDays; ++day) {
      files_->push_back(std::make_unique<testfile::TempFile>(
          "day" + std::to_string(day) + ".pqd"));
      // The TempFile is already in the list here, so back() is the file of this day.
      ASSERT_TRUE(testfile::WriteFile(fixtures::DailyTrendFile(day),
                                      files_->back()->path()));
    }
  }
  static void TearDownTestSuite() {
    delete files_;
    files_ = nullptr;
  }
  // Valid for days 0 to 29, between the suite's set-up and its tear-down.
  static const std::string& Path(int day) {
    return (*files_)[size_t(day)]->path();
  }
  // The returned vector is static and the next call overwrites it, so a test that wants to change
  // the arguments has to copy it first.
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
  // One heading and one row per value. The days have 144 values at ten-minute steps, so the month
  // gives 4320 rows below the heading.
  ASSERT_EQ(lines.size(), size_t(1 + kDays * fixtures::kTrendValues));
  EXPECT_EQ(lines[0], "time [iso 8601],Va RMS AVG [V]");
  EXPECT_EQ(CsvCell(lines[1], 0), "2022-09-21T00:00:00.000000");
  EXPECT_EQ(CsvCell(lines.back(), 0), "2022-10-20T23:50:00.000000");
  for (int day = 0; day < kDays; ++day) {
    for (int k = 0; k < fixtures::kTrendValues; ++k) {
      // Rows follow the days without gaps, after the heading at 0: with 144 values a day, day 1
      // starts at row 145.
      const std::vector<std::string> cells =
          CsvCells(lines[size_t(1 + day * fixtures::kTrendValues + k)]);
      ASSERT_EQ(cells.size(), 2u);
      // Compares for equality, so the written text has to read back as the very same double.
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
  // Six columns, yet as many rows as with one: values that share a time must not get rows of their
  // own.
  ASSERT_EQ(lines.size(), size_t(1 + kDays * fixtures::kTrendValues));
  EXPECT_EQ(lines[0],
            "time [iso 8601],Va RMS MIN [V],Va RMS AVG [V],Va RMS MAX [V],"
            "Vb RMS MIN [V],Vb RMS AVG [V],Vb RMS MAX [V]");
  const std::vector<std::string> first = CsvCells(lines[1]);
  ASSERT_EQ(first.size(), 7u);
  // Cell 0 is the time, 1 to 3 are Va and 4 to 6 are Vb, so cell 5 is the average of Vb.
  EXPECT_EQ(std::strtod(first[5].c_str(), nullptr),
            fixtures::TrendAverage(1, 0, 0));
}

TEST_F(Month, OneFileGivesOneTimelineWhenAskedAndOneCsvPerObservationElse) {
  // A single file needs --timeline to give a timeline; several files give one without it.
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
  // The name of the CSV is built from the input's: a path ending in "/day3.pqd" gives "day3", and
  // observation 0 is then expected in "day3-obs0.csv".
  std::string stem = Path(3).substr(Path(3).find_last_of('/') + 1);
  stem.resize(stem.size() - 4);  // ".pqd"
  const std::string written = dir.path() + "/" + stem + "-obs0.csv";
  // The same observation, asked for by number and written to standard output, is the text that the
  // file must hold.
  const std::string single = RunTool({"export", Path(3), "0"}).out;
  // Without this check two empty outputs would count as equal.
  EXPECT_FALSE(single.empty());
  // Compared as a truth value, so a failure prints the path and not two whole CSV texts.
  EXPECT_TRUE(ReadWholeFile(written) == single) << written;
  // rmdir removes empty directories alone, so the file has to go first.
  std::remove(written.c_str());
  rmdir(dir.path().c_str());
}

TEST_F(Month, SelectionMatchingNothingNamesWhatExists) {
  const RunResult run = RunTool(*Args({"--channel", "Vx*"}));
  EXPECT_EQ(run.status, 1);
  // Not even the heading may be written when the selection matches nothing.
  EXPECT_TRUE(run.out.empty());
  EXPECT_EQ(run.err,
            "corvalt: nothing matches --channel \"Vx*\"; every file has "
            "channels Va RMS, Vb RMS; phases AN, BN; quantities voltage; "
            "value types min, avg, max; characteristics rms\n");
}

// Files read at once give what reading them one after the other gives:
// the same timeline, the same warnings in the same order (a cut file's
// loss among them), the same failure at the same file.
TEST_F(Month, ManyJobsWriteWhatOneJobWrites) {
  const std::vector<uint8_t> whole = ReadBytes(Path(3));
  // A copy of day 3 without its last 40 bytes.
  testfile::TempFile cut("cut.pqd");
  ASSERT_TRUE(testfile::WriteBytes(
      cut.path(), std::vector<uint8_t>(
                      whole.begin(), whole.begin() + long(whole.size() - 40))));
  std::vector<std::string> args = *Args({"--channel", "Va RMS"});
  // Position 5 comes after "export" and four files, so whole files are read before and after the
  // damaged one.
  args.insert(args.begin() + 5, cut.path());
  // The position counts the copy just inserted: six more whole files lie between the two. The same
  // damaged file twice lets the order of its warnings show.
  args.insert(args.begin() + 12, cut.path());
  const RunResult one = RunAlikeWithJobs(args, 8);
  // The damaged file makes the status 1, but the rows that could be read are still written, as the
  // line count below shows.
  EXPECT_EQ(one.status, 1) << one.err;
  EXPECT_FALSE(one.err.empty());
  EXPECT_GT(Lines(one.out).size(), 100u);

  // Comes after both damaged copies, so the run meets their losses and then a file that does not
  // open.
  args.insert(args.begin() + 20, "/nonexistent-dir/day2.pqd");
  const RunResult failed = RunAlikeWithJobs(args, 8);
  EXPECT_EQ(failed.status, 1);
  // Searches instead of comparing the whole text, as the error output may hold the damaged files'
  // messages as well.
  EXPECT_NE(failed.err.find("/nonexistent-dir/day2.pqd: cannot open"),
            std::string::npos)
      << failed.err;
}

TEST(Timeline, LeavesOutValuesWhoseTimeIsNotANumber) {
  testfile::Observation obs;
  obs.startTime = TIMESTAMPPQDIF{fixtures::kFirstDay, 0.0};
  testfile::ChannelInstance channel;
  testfile::SeriesInstance time, value;
  // The second and fourth times are no usable numbers, so the values 2 and 4 are lost while 1 and
  // 3 stay at seconds 0 and 1.
  time.values = testfile::Array(ID_PHYS_TYPE_REAL8, {0.0, NAN, 1.0, INFINITY});
  value.values = testfile::Array(ID_PHYS_TYPE_REAL8, {1.0, 2.0, 3.0, 4.0});
  channel.series = {time, value};
  obs.channels = {channel};
  testfile::DataSource source;
  testfile::ChannelDefn defn;
  // The definitions stand in the same order as the channel's series above: time first, then the
  // value.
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
  // The heading and two rows; a value without a time must not leave an empty row behind.
  ASSERT_EQ(lines.size(), 3u) << run.out;
  EXPECT_EQ(CsvCell(lines[1], 1), "1");
  EXPECT_EQ(CsvCell(lines[2], 1), "3");
}

TEST(Timeline, JoinsFilesOnTheirTimesAndLeavesGapsEmpty) {
  testfile::TempFile day("day.pqd"), harmonics("harmonics.pqd");
  ASSERT_TRUE(testfile::WriteFile(fixtures::DailyTrendFile(0), day.path()));
  ASSERT_TRUE(testfile::WriteFile(fixtures::HarmonicFile(1), harmonics.path()));
  // The harmonic file is named first, so its two columns stand before those of the daily file.
  const RunResult run = RunTool({"export", harmonics.path(), day.path(),
                                 "--value-type", "AVG", "--timeline"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.err.empty()) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  // As many rows as the daily file has alone: the harmonic file's times join existing rows and add
  // none.
  ASSERT_EQ(lines.size(), size_t(1 + fixtures::kTrendValues));
  EXPECT_EQ(lines[0],
            "time [iso 8601],Va HD AVG [%],Va THD AVG [%],Va RMS AVG [V],"
            "Vb RMS AVG [V]");
  // The harmonic file's two times are the day's first two.
  EXPECT_EQ(CsvCells(lines[1]),
            (std::vector<std::string>{"2022-09-21T00:00:00.000000", "100", "50",
                                      "230", "231"}));
  EXPECT_EQ(CsvCell(lines[2], 2), "1");
  // The third row is past the harmonic file's last time, so its cells are empty but still there.
  // 230.001953125 is 230 + 1/512, which a double holds exactly.
  EXPECT_EQ(CsvCells(lines[3]),
            (std::vector<std::string>{"2022-09-21T00:20:00.000000", "", "",
                                      "230.001953125", "231.001953125"}));
}

TEST(Timeline, KeepsTheFirstOfValuesThatRepeatATime) {
  testfile::TempFile day("day.pqd");
  ASSERT_TRUE(testfile::WriteFile(fixtures::DailyTrendFile(0), day.path()));
  const RunResult once =
      RunTool({"export", day.path(), "--timeline", "--channel", "Va RMS"});
  // Two files make a timeline without --timeline. With the same file given twice, each value of
  // the second copy meets a time already taken.
  const RunResult twice =
      RunTool({"export", day.path(), day.path(), "--channel", "Va RMS"});
  ASSERT_EQ(twice.status, 0) << twice.err;
  EXPECT_EQ(twice.out, once.out);
  // 144 times in the three columns MIN, AVG and MAX make 432 values.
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
  // The first file is readable, yet nothing of it may appear when a later one cannot be opened.
  EXPECT_TRUE(run.out.empty());
  EXPECT_EQ(run.err, "corvalt: " + missing +
                         ": cannot open: No such file or directory\n");
}

// The timeline as it was made before it streamed: every observation of
// every file placed on one timeline, in the order given, sorted once.
std::string OneSortedTimeline(const std::vector<std::string>& paths,
                              size_t* repeated) {
  model::Timeline all;
  // The order of the paths decides the column order and which of two values at one time counts as
  // the first.
  for (const std::string& path : paths) {
    PqdifFile file(path);
    for (int n = 0; n < file.ObservationCount(); ++n) {
      ObservationReader* obs = file.Observation(n);
      // Placed without warnings; the run of the tool is the one whose warnings are checked.
      PlaceOnTimeline(path, n, obs, DescribeChannels(obs), false, &all);
    }
  }
  // Cells and the count of repeated values are read after this, once the timeline is sorted.
  all.Finish();
  std::ostringstream out;
  CsvWriter csv(out);
  csv.Cell("time [iso 8601]");
  for (const std::string& column : all.Columns()) csv.Cell(column);
  csv.EndRow();
  const std::vector<model::Timeline::Cell>& cells = all.Cells();
  // Each pass writes the row of one time and then jumps to the first cell of the next.
  for (size_t first = 0; first < cells.size();) {
    csv.Cell(FormatNanos(cells[first].time, Epoch::k18991230));
    size_t next = first;
    for (size_t column = 0; column < all.Columns().size(); ++column) {
      std::string cell;
      // A cell is taken when both its time and its column match; otherwise the column stays empty.
      // This needs the cells of one time in column order, or `next` would stop short of the next
      // time.
      if (next < cells.size() && cells[next].time == cells[first].time &&
          size_t(cells[next].column) == column) {
        AppendDouble(cell, cells[next].value);
        ++next;
      }
      csv.Cell(cell);
    }
    csv.EndRow();
    first = next;
  }
  *repeated = all.Repeated();
  return out.str();
}

// Files whose observations overlap, nest, come out of order, share times
// or hold their times out of order: the streamed timeline writes what
// the one sorted timeline wrote, on one thread or on many.
TEST(Timeline, StreamsWhatOneSortedTimelineWrites) {
  // The same times from last to first, for an observation whose times run backwards.
  std::vector<double> backwards = fixtures::TrendTimes(0, 30, 60);
  std::reverse(backwards.begin(), backwards.end());
  std::vector<double> repeating = fixtures::TrendTimes(0, 20, 30);
  repeating.insert(repeating.end(), repeating.begin(), repeating.end());
  struct Case {
    const char* name;
    // One inner vector per file, holding that file's observations in their order.
    std::vector<std::vector<testfile::Record>> files;
  };
  // In the first case forty times 60 s apart cover 2400 s and the second file starts at 1200 s, so
  // half of each overlaps. In the nested case 1230 s lies midway between two full minutes, so
  // those rows fall between the outer ones.
  const std::vector<Case> cases = {
      {"files overlapping by half",
       {{fixtures::TrendObservation(0, 0, fixtures::TrendTimes(0, 40, 60),
                                    100)},
        {fixtures::TrendObservation(0, 1200, fixtures::TrendTimes(0, 40, 60),
                                    200)}}},
      {"observations of one file out of order",
       {{fixtures::TrendObservation(0, 7200, fixtures::TrendTimes(0, 20, 60),
                                    100),
         fixtures::TrendObservation(0, 0, fixtures::TrendTimes(0, 20, 60), 200),
         fixtures::TrendObservation(0, 3600, fixtures::TrendTimes(0, 20, 60),
                                    300)}}},
      {"nested, on times between the other's",
       {{fixtures::TrendObservation(0, 0, fixtures::TrendTimes(0, 100, 60),
                                    100),
         fixtures::TrendObservation(0, 1230, fixtures::TrendTimes(0, 10, 60),
                                    200)},
        {fixtures::TrendObservation(0, 600, fixtures::TrendTimes(0, 5, 120),
                                    300)}}},
      {"the same times in every file",
       {{fixtures::TrendObservation(0, 0, fixtures::TrendTimes(0, 10, 60),
                                    100)},
        {fixtures::TrendObservation(0, 0, fixtures::TrendTimes(0, 10, 60),
                                    200)},
        {fixtures::TrendObservation(0, 0, fixtures::TrendTimes(0, 10, 60),
                                    300)}}},
      {"times out of order and repeated within an observation",
       {{fixtures::TrendObservation(0, 0, backwards, 100),
         fixtures::TrendObservation(0, 600, repeating, 200)},
        {fixtures::TrendObservation(0, 300, fixtures::TrendTimes(0, 30, 45),
                                    300)}}},
  };
  for (const Case& c : cases) {
    std::vector<std::unique_ptr<testfile::TempFile>> files;
    // The option is given because one case has a single file, which would not become a timeline
    // without it.
    std::vector<std::string> args = {"export", "--timeline"};
    std::vector<std::string> paths;
    for (size_t f = 0; f < c.files.size(); ++f) {
      files.push_back(std::make_unique<testfile::TempFile>(
          "overlap" + std::to_string(f) + ".pqd"));
      ASSERT_TRUE(testfile::WriteFile(fixtures::TrendFile(c.files[f]),
                                      files.back()->path()));
      paths.push_back(files.back()->path());
    }
    // The tool gets the paths in the order the expected text is made from, so both keep the same
    // value where times repeat.
    args.insert(args.end(), paths.begin(), paths.end());
    size_t repeated = 0;
    const std::string expected = OneSortedTimeline(paths, &repeated);
    const RunResult run = RunAlikeWithJobs(args, 4);
    ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
    EXPECT_EQ(run.out, expected) << c.name;
    // Guards against both sides agreeing on next to nothing.
    EXPECT_GT(Lines(run.out).size(), 5u) << c.name;
    // Without repeated values the error output must be empty. The whole text is compared, so a
    // warning about values left out in the second reading would fail the case as well.
    const std::string warning =
        repeated == 0 ? std::string()
                      : "corvalt: warning: " + std::to_string(repeated) +
                            " values fall on a time their column already "
                            "holds; the first is kept\n";
    EXPECT_EQ(run.err, warning) << c.name;
  }
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
