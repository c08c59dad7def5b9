// Placing an observation's series on a timeline: at the channel's seconds
// or timestamps, what cannot be placed said as such, and the channel's
// first and last time from its time series alone.
#include "model/observation_timeline.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "reader/file_reader.h"
#include "tags/tag_ids.h"
#include "testing/file_builder.h"
#include "testing/opened_observation.h"

namespace corvalt {
namespace model {
namespace {

testfile::SeriesDefn Defn(uint32_t units) {
  testfile::SeriesDefn defn;
  defn.quantityUnits = units;
  return defn;
}

testfile::SeriesInstance Values(std::vector<double> values) {
  testfile::SeriesInstance series;
  series.values = testfile::Array(ID_PHYS_TYPE_REAL8, values);
  return series;
}

// Channel 0: seconds and values; 1: values and no time series; 2:
// timestamps and values; 3: seconds and a series that does not decode.
testfile::FileLayout TimesFile(bool withStart) {
  testfile::DataSource source;
  for (uint32_t time :
       {ID_QU_SECONDS, ID_QU_VOLTS, ID_QU_TIMESTAMP, ID_QU_SECONDS}) {
    testfile::ChannelDefn defn;
    defn.series = {Defn(time), Defn(ID_QU_VOLTS)};
    source.channels.push_back(defn);
  }
  // Scaled without values stored as values: nothing decodes.
  source.channels[3].series[1].storageMethod =
      uint32_t(ID_SERIES_METHOD_SCALED);
  testfile::Observation obs;
  if (withStart) {
    obs.startTime = TIMESTAMPPQDIF{10, 60.0};
  } else {
    // A start that is no timestamp: the observation has none.
    obs.startTime = std::nullopt;
    obs.extra = {testfile::Scalar(tagTimeStart, testfile::Real8(10.0))};
  }
  for (uint32_t c = 0; c < 4; ++c) {
    testfile::ChannelInstance channel;
    channel.defnIdx = c;
    const std::vector<double> times =
        c == 2 ? std::vector<double>{10.5, 10.25} : std::vector<double>{0, 1};
    channel.series = {Values(times), Values({1.0, 2.0})};
    obs.channels.push_back(channel);
  }
  testfile::FileLayout layout;
  layout.records = {testfile::DataSourceRecord(source),
                    testfile::ObservationRecord(obs)};
  return layout;
}

TEST(ObservationTimeline, PlacesValuesAtTheirChannelsTimes) {
  const auto opened = testfile::OpenFirstObservation(TimesFile(true));
  ASSERT_NE(opened->obs, nullptr);
  Timeline timeline;
  ObservationTimeline placer(*opened->obs, timeline);
  EXPECT_EQ(placer.Place(0, 1, "a"), Placement::kPlaced);
  EXPECT_EQ(placer.Place(1, 1, "b"), Placement::kNoTimeSeries);
  EXPECT_EQ(placer.Place(2, 1, "c"), Placement::kPlaced);
  EXPECT_EQ(placer.Place(3, 1, "d"), Placement::kNotDecoded);
  // A column is made for what has a place, with values or not.
  EXPECT_EQ(timeline.Columns(), (std::vector<std::string>{"a", "c", "d"}));
  timeline.Finish();
  const int64_t start = 10 * kNanosPerDay + 60 * kNanosPerSecond;
  ASSERT_EQ(timeline.Cells().size(), 4u);
  EXPECT_EQ(timeline.Cells()[0].time, start);
  EXPECT_EQ(timeline.Cells()[1].time, start + kNanosPerSecond);
  // Timestamps in days: 10.25 holds the second value, 10.5 the first.
  EXPECT_EQ(timeline.Cells()[2].time, 10 * kNanosPerDay + kNanosPerDay / 4);
  EXPECT_EQ(timeline.Cells()[2].value, 2.0);
  EXPECT_EQ(timeline.Cells()[3].time, 10 * kNanosPerDay + kNanosPerDay / 2);

  int64_t first = 0, last = 0;
  ASSERT_TRUE(placer.Bounds(0, &first, &last));
  EXPECT_EQ(first, start);
  EXPECT_EQ(last, start + kNanosPerSecond);
  ASSERT_TRUE(placer.Bounds(2, &first, &last));
  EXPECT_EQ(first, 10 * kNanosPerDay + kNanosPerDay / 4);
  EXPECT_FALSE(placer.Bounds(1, &first, &last));
}

TEST(ObservationTimeline, SecondsNeedAStartTimestampsDoNot) {
  const auto opened = testfile::OpenFirstObservation(TimesFile(false));
  ASSERT_NE(opened->obs, nullptr);
  Timeline timeline;
  ObservationTimeline placer(*opened->obs, timeline);
  reader::ObservationInfo info;
  ASSERT_FALSE(opened->obs->Info(info));
  EXPECT_EQ(placer.Place(0, 1, "a"), Placement::kNoStartTime);
  EXPECT_EQ(placer.Place(2, 1, "c"), Placement::kPlaced);
  int64_t first = 0, last = 0;
  EXPECT_FALSE(placer.Bounds(0, &first, &last));
  EXPECT_EQ(timeline.Columns(), (std::vector<std::string>{"c"}));
}

}  // namespace
}  // namespace model
}  // namespace corvalt
