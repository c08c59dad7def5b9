// corvalt export --format json: written as it is decoded, one series at a
// time, so a file whose series share a million values each exports within
// a few megabytes; every observation of every file makes one document; an
// allocation that fails ends any command with one line and exit status 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "testing/file_builder.h"
#include "testing/tool_fixtures.h"
#include "testing/tool_runner.h"

namespace corvalt {
namespace tool {
namespace {

// The sanitizers reserve more address space than any limit below.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// One channel of `series` series; series 0 increment-codes `values`
// values, the others share it.
testfile::FileLayout SharedSeriesFile(int series, double values,
                                      bool timed = false) {
  testfile::DataSource source;
  testfile::ChannelDefn defn;
  defn.series.assign(size_t(series), testfile::SeriesDefn{});
  defn.series[0].storageMethod = uint32_t(ID_SERIES_METHOD_INCREMENT);
  // A time base in seconds, which the others share, puts every value on a
  // timeline.
  if (timed) defn.series[0].quantityUnits = ID_QU_SECONDS;
  source.channels = {defn};
  testfile::Observation obs;
  testfile::ChannelInstance channel;
  testfile::SeriesInstance first;
  first.values = testfile::Array(ID_PHYS_TYPE_REAL8, {1, values, 0.5});
  channel.series.push_back(first);
  for (int s = 1; s < series; ++s) {
    testfile::SeriesInstance shared;
    shared.shareChannelIdx = testfile::Uns4(0);
    shared.shareSeriesIdx = testfile::Uns4(0);
    channel.series.push_back(shared);
  }
  obs.channels = {channel};
  testfile::FileLayout layout;
  layout.records = {testfile::DataSourceRecord(source),
                    testfile::ObservationRecord(obs)};
  return layout;
}

// The tool under an address-space limit of `kib` KiB.
RunResult RunLimited(long kib, const std::vector<std::string>& args) {
  std::vector<std::string> shell = {
      "-c", "ulimit -v " + std::to_string(kib) + " && exec \"$0\" \"$@\"",
      CORVALT_TOOL_PATH};
  shell.insert(shell.end(), args.begin(), args.end());
  return RunProgram("/bin/sh", shell);
}

TEST(JsonExport, StreamsSharedValuesWithinAFixedMemory) {
  if (kSanitized) GTEST_SKIP() << "address-space limits do not hold here";
  testfile::TempFile file("shared.pqd");
  ASSERT_TRUE(testfile::WriteFile(SharedSeriesFile(50, 100000), file.path()));
  // The whole document would take several hundred MiB; a series takes one.
  const RunResult run = RunLimited(
      200 * 1024,
      {"export", file.path(), "0", "--format", "json", "-o", "/dev/null"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.err.empty()) << run.err;
}

TEST(JsonExport, AllocationFailureIsOneLineWithStatus1) {
  if (kSanitized) GTEST_SKIP() << "address-space limits do not hold here";
  testfile::TempFile file("shared.pqd");
  testfile::TempFile timed("timed.pqd");
  ASSERT_TRUE(testfile::WriteFile(SharedSeriesFile(50, 999999), file.path()));
  ASSERT_TRUE(
      testfile::WriteFile(SharedSeriesFile(50, 999999, true), timed.path()));
  // The shared values are decoded once, 8 MB of them, and a timeline
  // places them twice; the limit leaves the tool's own start-up a few MB
  // more.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"export", file.path(), "0", "-o", "/dev/null"},
        std::vector<std::string>{"export", timed.path(), timed.path(), "-o",
                                 "/dev/null"}}) {
    const RunResult run = RunLimited(20 * 1024, args);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(
        run.err,
        "corvalt: " + (args[2] == "0" ? file.path() + ": " : std::string()) +
            "out of memory\n");
  }
}

// Twenty series sharing one of 300,000 values cost the memory of one: the
// export runs in a limit below twenty copies (48 MB).
TEST(JsonExport, SharedValuesAreDecodedOncePerObservation) {
  if (kSanitized) GTEST_SKIP() << "address-space limits do not hold here";
  testfile::TempFile file("shared.pqd");
  ASSERT_TRUE(testfile::WriteFile(SharedSeriesFile(20, 299999), file.path()));
  testfile::TempFile out("out.csv");
  for (const char* format : {"csv", "json"}) {
    const RunResult run = RunLimited(
        40 * 1024,
        {"export", file.path(), "0", "--format", format, "-o", out.path()});
    EXPECT_EQ(run.status, 0) << format << run.err;
  }
  const RunResult csv =
      RunLimited(40 * 1024, {"export", file.path(), "0", "-o", out.path()});
  ASSERT_EQ(csv.status, 0) << csv.err;
  std::ifstream in(out.path());
  std::string header;
  std::getline(in, header);
  EXPECT_EQ(std::count(header.begin(), header.end(), ','), 19) << header;
}

TEST(JsonExport, StreamedDocumentHoldsTheHostValues) {
  testfile::TempFile file("shared.pqd");
  ASSERT_TRUE(testfile::WriteFile(SharedSeriesFile(3, 1000), file.path()));
  const RunResult run =
      RunTool({"export", file.path(), "0", "--format", "json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json doc = nlohmann::json::parse(run.out);
  ASSERT_EQ(doc.at("channels").size(), 1u);
  EXPECT_EQ(doc.at("channels").at(0).at("label"), "V1");
  std::vector<double> host;
  ASSERT_TRUE(HostSeriesValues(file.path(), 2, 0, 0, &host));
  ASSERT_EQ(host.size(), 1000u);
  for (size_t s = 0; s < 3; ++s) {
    EXPECT_EQ(doc.at("channels")
                  .at(0)
                  .at("series")
                  .at(s)
                  .at("values")
                  .get<std::vector<double>>(),
              host)
        << "series " << s;
  }
}

TEST(JsonExport, EveryObservationOfEveryFileInOneDocument) {
  testfile::TempFile day0("day0.pqd"), day1("day1.pqd");
  ASSERT_TRUE(testfile::WriteFile(fixtures::DailyTrendFile(0), day0.path()));
  ASSERT_TRUE(testfile::WriteFile(fixtures::DailyTrendFile(1), day1.path()));
  const RunResult run =
      RunTool({"export", day0.path(), day1.path(), "--format", "json",
               "--value-type", "avg", "--phase", "AN"});
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json doc = nlohmann::json::parse(run.out);
  ASSERT_EQ(doc.at("files").size(), 2u);
  for (int day = 0; day < 2; ++day) {
    const nlohmann::json& file = doc.at("files").at(size_t(day));
    EXPECT_EQ(file.at("file"), day == 0 ? day0.path() : day1.path());
    ASSERT_EQ(file.at("observations").size(), 1u);
    const nlohmann::json& channels =
        file.at("observations").at(0).at("channels");
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels.at(0).at("name"), "Va RMS");
    ASSERT_EQ(channels.at(0).at("series").size(), 2u);  // time and avg
    const std::vector<double> avg = channels.at(0)
                                        .at("series")
                                        .at(1)
                                        .at("values")
                                        .get<std::vector<double>>();
    ASSERT_EQ(avg.size(), size_t(fixtures::kTrendValues));
    EXPECT_EQ(avg[5], fixtures::TrendAverage(0, day, 5));
  }
  // The sample without OBS: both observations, in the layout of one.
  const RunResult sample = RunTool({"export", kSample, "--format", "json"});
  ASSERT_EQ(sample.status, 0) << sample.err;
  const nlohmann::json whole = nlohmann::json::parse(sample.out);
  ASSERT_EQ(whole.at("files").at(0).at("observations").size(), 2u);
  const nlohmann::json one = nlohmann::json::parse(
      RunTool({"export", kSample, "1", "--format", "json"}).out);
  EXPECT_EQ(whole.at("files").at(0).at("observations").at(1), one);
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
