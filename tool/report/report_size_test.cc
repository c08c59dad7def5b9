// The report of a day recorded densely (one-second trends of three
// phases, waveform events of ten seconds) stays small, and its reduction
// for display loses no extreme.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "testing/file_builder.h"
#include "testing/tool_fixtures.h"
#include "testing/tool_runner.h"

namespace corvalt {
namespace tool {
namespace {

// Builds a dense synthetic day, runs the report command on it and checks the size and text of the
// page. DenseDay defines six channels and the observations refer to them by index: Trends uses 0
// to 2, Event uses 3 to 5. Each observation stores its series in the order Definition lists them,
// so the three functions have to change together. The signals are computed, so every run writes
// the same values.
constexpr int kSeconds = 86400;
constexpr int kEvents = 4;
constexpr int kEventSamples = 64000;  // ten seconds at 6400 S/s
// A 32-bit float holds 317.25 exactly, so the number can be searched for in the page as written
// here.
constexpr double kSpike = 317.25;     // one second's maximum on phase B

// A trend channel has four series, time, min, avg and max, while a waveform has time and one value
// series. The value types are what make the reader treat them differently.
testfile::ChannelDefn Definition(const char* name, uint32_t phase, bool trend) {
  testfile::ChannelDefn defn;
  defn.name = name;
  defn.phaseId = phase;
  defn.quantityMeasured = uint32_t(ID_QM_VOLTAGE);
  if (trend) {
    defn.quantityType = fixtures::kValueLog;
    defn.series = {
        fixtures::Series(ID_QU_SECONDS, fixtures::kTimeValue,
                         fixtures::kInstantaneous, "time"),
        fixtures::Series(ID_QU_VOLTS, fixtures::kMin, fixtures::kRms, "min"),
        fixtures::Series(ID_QU_VOLTS, fixtures::kAvg, fixtures::kRms, "avg"),
        fixtures::Series(ID_QU_VOLTS, fixtures::kMax, fixtures::kRms, "max")};
  } else {
    defn.quantityType = ID_QT_WAVEFORM;
    defn.series = {fixtures::Series(ID_QU_SECONDS, fixtures::kTimeValue,
                                    fixtures::kInstantaneous, "time"),
                   fixtures::Series(ID_QU_VOLTS, ID_SERIES_VALUE_TYPE_VAL,
                                    fixtures::kInstantaneous, "val")};
  }
  return defn;
}

// Stored as 32-bit reals, so most computed values are rounded a little on the way into the file.
testfile::SeriesInstance Values(const std::vector<double>& values) {
  testfile::SeriesInstance s;
  s.values = testfile::Array(ID_PHYS_TYPE_REAL4, values);
  return s;
}

testfile::Observation Trends() {
  testfile::Observation obs;
  obs.name = std::string("One-second trend");
  obs.startTime = TIMESTAMPPQDIF{fixtures::kFirstDay, 0.0};
  obs.triggerMethod = uint32_t(ID_TRIGGER_METH_PERIODIC);
  for (int c = 0; c < 3; ++c) {
    testfile::ChannelInstance channel;
    channel.defnIdx = uint32_t(c);
    std::vector<double> time, low, mean, high;
    for (int k = 0; k < kSeconds; ++k) {
      time.push_back(k);
      // The mean stays within 229 to 231 and the maximum at or below 231.5, which leaves the spike
      // as the only high value of the day.
      mean.push_back(230.0 + std::sin(k / 3000.0 + c));
      low.push_back(mean.back() - 0.5);
      high.push_back(mean.back() + 0.5);
    }
    // Second 28800 of phase B, and only its maximum: a reduction that averaged or skipped samples
    // would lose it.
    if (c == 1) high[kSeconds / 3] = kSpike;
    for (const std::vector<double>* v : {&time, &low, &mean, &high}) {
      channel.series.push_back(Values(*v));
    }
    obs.channels.push_back(channel);
  }
  return obs;
}

testfile::Observation Event(int number) {
  testfile::Observation obs;
  obs.name = "Event " + std::to_string(number);
  // Events begin at 2, 7, 12 and 17 o'clock, all within the day the trend covers.
  const double start = 3600.0 * (2 + 5 * number);
  obs.startTime = TIMESTAMPPQDIF{fixtures::kFirstDay, start};
  obs.triggerMethod = uint32_t(ID_TRIGGER_METH_CHANNEL);
  // One second in is sample 6400, just where the dip below begins.
  obs.triggerTime = TIMESTAMPPQDIF{fixtures::kFirstDay, start + 1.0};
  for (int c = 0; c < 3; ++c) {
    testfile::ChannelInstance channel;
    channel.defnIdx = uint32_t(3 + c);
    channel.frequency = 50.0;
    std::vector<double> time, wave;
    for (int k = 0; k < kEventSamples; ++k) {
      time.push_back(k / 6400.0);
      // Samples 6401 to 9599 are halved, a dip of about half a second in which the peak falls from
      // 325 to 162.5.
      const double depth = (k > 6400 && k < 9600) ? 0.5 : 1.0;
      // c / 3.0 shifts each phase by a third of a cycle. A peak of 325 is about 230 V RMS, in line
      // with the trend.
      wave.push_back(depth * 325.0 *
                     std::sin(2 * M_PI * (50.0 * k / 6400.0 - c / 3.0)));
    }
    channel.series = {Values(time), Values(wave)};
    obs.channels.push_back(channel);
  }
  return obs;
}

testfile::FileLayout DenseDay() {
  testfile::DataSource source;
  source.extra.push_back(
      testfile::Vector(tagNameDS, testfile::Text("Dense day monitor")));
  const char* trendNames[] = {"Va RMS", "Vb RMS", "Vc RMS"};
  const char* waveNames[] = {"Va", "Vb", "Vc"};
  // The trend definitions must come before the waveforms, because their position in
  // source.channels is the index the observations store.
  for (int c = 0; c < 3; ++c) {
    source.channels.push_back(
        Definition(trendNames[c], uint32_t(ID_PHASE_AN + c), true));
  }
  for (int c = 0; c < 3; ++c) {
    source.channels.push_back(
        Definition(waveNames[c], uint32_t(ID_PHASE_AN + c), false));
  }
  testfile::FileLayout layout;
  layout.container = testfile::ZlibContainer();
  layout.records = {testfile::DataSourceRecord(source),
                    testfile::MonitorSettingsRecord({}),
                    testfile::ObservationRecord(Trends())};
  for (int e = 0; e < kEvents; ++e) {
    layout.records.push_back(testfile::ObservationRecord(Event(e)));
  }
  return layout;
}

TEST(ReportSize, ADenseDayWithEventsStaysUnderTenMegabytes) {
  testfile::TempFile day("dense-day.pqd");
  testfile::TempFile page("dense-day.html");
  ASSERT_TRUE(testfile::WriteFile(DenseDay(), day.path()));
  const RunResult run = RunTool({"report", day.path(), "-o", page.path()});
  // Without a successful run the checks below would say nothing: an empty page would pass the size
  // limit.
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string html = ReadWholeFile(page.path());
  // The file holds about 2.57 million values: 3 x 4 x 86400 in the trends and 4 x 3 x 2 x 64000 in
  // the events. Written out in full they would have less than four bytes each, so the page can
  // pass only if it reduces them.
  EXPECT_LT(html.size(), 10u * 1000 * 1000);
  // Three phases' trends of 86400 seconds, and every event.
  EXPECT_NE(html.find("Vc RMS max"), std::string::npos);
  // Event numbers have a single digit, so no name is the beginning of another and each search
  // stands for its own event.
  for (int e = 0; e < kEvents; ++e) {
    EXPECT_NE(html.find("Event " + std::to_string(e)), std::string::npos);
  }
  // The one second's spike survives the reduction to pixel columns.
  EXPECT_NE(html.find(",317.25,"), std::string::npos);
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
