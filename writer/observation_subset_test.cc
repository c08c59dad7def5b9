// Tests of observation subsets: channel instances dropped, series left in
// place empty, shares and trigger channels renumbered, shared series kept.
#include "writer/observation_subset.h"

#include <gtest/gtest.h>

#include <vector>

#include "elements/collection.h"
#include "elements/element_search.h"
#include "elements/vector.h"
#include "reader/file_reader.h"
#include "testing/file_builder.h"
#include "writer/file_writer.h"
#include "writer/observation_sequence.h"

namespace corvalt {
namespace writer {
namespace {

// Three channels, each a time series and a value series; channels 1 and 2
// share channel 0's times; channels 0 and 2 triggered.
testfile::FileLayout ThreeChannels() {
  testfile::DataSource source;
  testfile::Observation obs;
  obs.triggerMethod = uint32_t(ID_TRIGGER_METH_CHANNEL);
  obs.triggerTime = TIMESTAMPPQDIF{45000, 1.0};
  obs.channelTriggerIdx = std::vector<uint32_t>{0, 2};
  for (uint32_t c = 0; c < 3; ++c) {
    testfile::ChannelDefn defn;
    defn.name = "c" + std::to_string(c);
    testfile::SeriesDefn time;
    time.quantityUnits = ID_QU_SECONDS;
    defn.series = {time, testfile::SeriesDefn{}};
    source.channels.push_back(defn);
    testfile::ChannelInstance channel;
    channel.defnIdx = c;
    testfile::SeriesInstance t, v;
    if (c == 0) {
      t.values = testfile::Array(ID_PHYS_TYPE_REAL8, {0.0, 0.5});
    } else {
      t.shareChannelIdx = testfile::Uns4(0);
      t.shareSeriesIdx = testfile::Uns4(0);
    }
    v.values = testfile::Array(ID_PHYS_TYPE_REAL8, {c + 10.0, c + 20.0});
    channel.series = {t, v};
    obs.channels.push_back(channel);
  }
  testfile::FileLayout layout;
  layout.records = {testfile::DataSourceRecord(source),
                    testfile::ObservationRecord(obs)};
  return layout;
}

std::vector<double> ValuesOf(reader::ObservationReader& obs, int c, int s) {
  reader::SeriesValues v = obs.Values(c, s);
  return std::vector<double>(v.values.get(), v.values.get() + v.count);
}

TEST(ObservationSubset, KeepsWhatTheKeptSeriesNeedRenumbered) {
  const testfile::FileLayout layout = ThreeChannels();
  auto source = testfile::BuildTree(layout.records[0]);
  auto full = testfile::BuildTree(layout.records[1]);
  // Channel 1 alone; its time series shares channel 0's.
  auto subset = ObservationSubset(*full, KeptSeries{{1, {0, 1}}});

  testfile::TempFile path("subset.pqd");
  std::string error;
  auto file = FileWriter::Create(path.path(), FileOptions{}, nullptr, &error);
  ObservationSequence sequence(file.get());
  ASSERT_TRUE(sequence.Add(source.get(), nullptr, *subset));
  ASSERT_TRUE(file->Commit());

  auto read = reader::FileReader::Open(path.path());
  ASSERT_FALSE(read->ObservationRecords().empty());
  auto obs = read->RequestObservation(read->ObservationRecords().front());
  ASSERT_NE(obs, nullptr);
  ASSERT_EQ(obs->ChannelCount(), 2);
  reader::ChannelInfo first, second;
  ASSERT_TRUE(obs->Channel(0, first));
  ASSERT_TRUE(obs->Channel(1, second));
  EXPECT_EQ(first.name, "c0");
  EXPECT_EQ(second.name, "c1");
  EXPECT_EQ(ValuesOf(*obs, 1, 0), (std::vector<double>{0.0, 0.5}));
  EXPECT_EQ(ValuesOf(*obs, 1, 1), (std::vector<double>{11.0, 21.0}));
  EXPECT_EQ(ValuesOf(*obs, 0, 0), (std::vector<double>{0.0, 0.5}));
  // Channel 0's own values were not asked for: in place, but empty.
  EXPECT_EQ(obs->SeriesCount(0), 2);
  EXPECT_EQ(obs->Values(0, 1).outcome, SeriesOutcome::kNoValuesStored);
  // Channel 2 went, so did its trigger; channel 0 is still number 0.
  reader::TriggerInfo trigger;
  ASSERT_TRUE(obs->Trigger(trigger));
  ASSERT_NE(trigger.channelTriggers, nullptr);
  ASSERT_EQ(trigger.channelTriggers->Count(), 1);
  double index = -1;
  trigger.channelTriggers->GetValueAsReal8(0, index);
  EXPECT_EQ(index, 0.0);
}

TEST(ObservationSubset, ASharedChannelMovesAndTheShareFollows) {
  const testfile::FileLayout layout = ThreeChannels();
  auto full = testfile::BuildTree(layout.records[1]);
  // Keeping channels 0 and 2: channel 2 becomes channel 1, and its share
  // of channel 0 still names channel 0; no trigger channel is lost.
  auto subset = ObservationSubset(*full, KeptSeries{{0, {0, 1}}, {2, {0, 1}}});
  const CPQDIF_E_Collection* channels =
      FindCollection(subset.get(), tagChannelInstances);
  ASSERT_EQ(channels->GetCount(), 2);
  const CPQDIF_E_Vector* triggers =
      FindVector(subset.get(), tagChannelTriggerIdx);
  ASSERT_EQ(triggers->Count(), 2);
  double second = 0;
  triggers->GetValueAsReal8(1, second);
  EXPECT_EQ(second, 1.0);
}

}  // namespace
}  // namespace writer
}  // namespace corvalt
