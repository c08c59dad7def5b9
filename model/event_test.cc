// An observation's event: category, trigger channels resolved through the
// channel definitions, characteristics at each level, base and nominal
// quantities.
#include "model/event.h"

#include <gtest/gtest.h>

#include "reader/file_reader.h"
#include "tags/tag_ids.h"
#include "testing/file_builder.h"
#include "testing/opened_observation.h"

namespace corvalt {
namespace model {
namespace {

// Builds one file with a data source and an observation, opens it through the reader and checks
// the event read from it. The layout covers the awkward cases together: definitions in a different
// order from the channels, one definition used twice, one not used at all, and the same
// characteristic stored at two levels. Channel numbers in the expectations count instances in the
// observation, while trigger numbers count definitions in the data source. The last test uses a
// plain file to show that each part may be absent.
constexpr GUID kSag = ID_DISTURB_1159_SHORTDUR_MOMENT_SAG;

testfile::FileLayout EventFile() {
  testfile::DataSource source;
  for (const char* name : {"Ia", "Va", "Vb"}) {
    testfile::ChannelDefn defn;
    defn.name = name;
    // The second letter picks the phase: only "Vb" gets BN, the other two get AN.
    defn.phaseId = uint32_t(name[1] == 'b' ? ID_PHASE_BN : ID_PHASE_AN);
    testfile::SeriesDefn volts;
    volts.extra = {
        testfile::Scalar(tagSeriesNominalQuantity, testfile::Real8(230.0))};
    defn.series = {volts};
    source.channels.push_back(defn);
  }
  testfile::Observation obs;
  obs.triggerMethod = uint32_t(ID_TRIGGER_METH_CHANNEL);
  obs.triggerTime = TIMESTAMPPQDIF{};
  // Definition 1 is Va, on channels 0 and 2; definition 0 is in no
  // channel; 9 names no definition.
  obs.channelTriggerIdx = std::vector<uint32_t>{1, 0, 9};
  obs.extra = {testfile::Scalar(tagDisturbanceCategoryID, testfile::Guid(kSag)),
               testfile::Scalar(tagCharactDuration, testfile::Real8(0.25))};
  // Channel 0 uses definition 1, so mixing up the two kinds of index would give the name "Ia"
  // instead of "Va".
  testfile::ChannelInstance va;
  va.defnIdx = 1u;
  testfile::SeriesInstance series;
  series.values = testfile::Array(ID_PHYS_TYPE_REAL8, {230.0});
  // Base 231 differs from nominal 230, and the series magnitude 120 from the channel's 110, so
  // each check can tell which element it was given.
  series.extra = {
      testfile::Scalar(tagSeriesBaseQuantity, testfile::Real8(231.0)),
      testfile::Scalar(tagCharactMagnitude, testfile::Real8(120.0))};
  va.series = {series};
  va.extra = {testfile::Scalar(tagCharactMagnitude, testfile::Real8(110.0))};
  // This channel has neither a base quantity nor characteristics, which makes it the empty case
  // for both.
  testfile::ChannelInstance vb;
  vb.defnIdx = 2u;
  testfile::SeriesInstance plain;
  plain.values = testfile::Array(ID_PHYS_TYPE_REAL8, {230.0});
  vb.series = {plain};
  // A second instance of Va's definition: a trigger names its first.
  testfile::ChannelInstance vaAgain = vb;
  // The copy keeps the series of vb, and only the definition index differs.
  vaAgain.defnIdx = 1u;
  obs.channels = {va, vb, vaAgain};
  testfile::FileLayout layout;
  layout.records = {testfile::DataSourceRecord(source),
                    testfile::ObservationRecord(obs)};
  return layout;
}

TEST(EventModel, ResolvesTriggerIndicesAsChannelDefinitions) {
  const auto opened = testfile::OpenFirstObservation(EventFile());
  // The next line dereferences the observation, so a file that failed to open has to end the test
  // here.
  ASSERT_NE(opened->obs, nullptr);
  const EventModel event = ReadEvent(*opened->obs);
  EXPECT_TRUE(event.hasCategory);
  EXPECT_EQ(event.category, kSag);
  ASSERT_TRUE(event.hasTriggerChannels);
  ASSERT_EQ(event.triggers.size(), 3u);
  // Results follow the stored order 1, 0, 9. Definition 1 is used by channels 0 and 2, and the
  // lower one is given.
  EXPECT_EQ(event.triggers[0].channel, 0);
  EXPECT_EQ(event.triggers[0].name, "Va");
  // No channel uses definition 0, yet it exists in the data source, so it is resolved and named
  // all the same.
  EXPECT_EQ(event.triggers[1].channel, -1);
  EXPECT_TRUE(event.triggers[1].resolved);
  EXPECT_EQ(event.triggers[1].name, "Ia");
  EXPECT_FALSE(event.triggers[2].resolved);
}

TEST(EventModel, FindsCharacteristicsNearestTheObservation) {
  const auto opened = testfile::OpenFirstObservation(EventFile());
  ASSERT_NE(opened->obs, nullptr);
  const EventModel event = ReadEvent(*opened->obs);
  // The three are the duration on the observation, and the magnitudes on channel 0 and on its
  // series.
  EXPECT_EQ(event.characteristics.size(), 3u);
  const Characteristic* duration = event.Find(tagCharactDuration);
  ASSERT_NE(duration, nullptr);
  EXPECT_EQ(duration->channel, -1);
  const Characteristic* magnitude = event.Find(tagCharactMagnitude);
  ASSERT_NE(magnitude, nullptr);
  EXPECT_EQ(magnitude->channel, 0);
  EXPECT_EQ(magnitude->series, -1);  // the channel's, before its series'
  double value = 0.0;
  EXPECT_TRUE(magnitude->value.Number(&value));
  EXPECT_EQ(value, 110.0);
  // Counts both levels of channel 0: 110 on the channel and 120 on its series.
  EXPECT_EQ(event.OnChannel(tagCharactMagnitude, 0).size(), 2u);
  EXPECT_EQ(event.OnChannel(tagCharactMagnitude, 1).size(), 0u);
  EXPECT_EQ(event.Find(tagCharactFrequency), nullptr);
}

TEST(EventModel, ReadsBaseAndNominalQuantitiesOfEachSeries) {
  const auto opened = testfile::OpenFirstObservation(EventFile());
  ASSERT_NE(opened->obs, nullptr);
  const SeriesQuantities va = ReadSeriesQuantities(*opened->obs, 0, 0);
  EXPECT_TRUE(va.base.numeric);
  EXPECT_EQ(va.base.value, 231.0);
  EXPECT_EQ(va.nominal.value, 230.0);
  const SeriesQuantities vb = ReadSeriesQuantities(*opened->obs, 1, 0);
  // The nominal quantity comes from the series definition, so it is there even though the instance
  // stores no base.
  EXPECT_FALSE(vb.base.present);
  EXPECT_TRUE(vb.nominal.present);
  // The observation has channels 0 to 2; for channel 5 there is no definition to follow, so no
  // nominal quantity is found.
  EXPECT_FALSE(ReadSeriesQuantities(*opened->obs, 5, 0).nominal.present);
}

TEST(EventModel, AnObservationWithoutEventHasNone) {
  testfile::FileLayout layout =
      testfile::OneSeriesFile(testfile::Array(ID_PHYS_TYPE_REAL8, {1.0}));
  const auto opened = testfile::OpenFirstObservation(layout);
  ASSERT_NE(opened->obs, nullptr);
  const EventModel event = ReadEvent(*opened->obs);
  EXPECT_FALSE(event.hasCategory);
  EXPECT_FALSE(event.hasTriggerChannels);
  EXPECT_TRUE(event.characteristics.empty());
}

}  // namespace
}  // namespace model
}  // namespace corvalt
