// Tests of series that share the values of another series: followed once,
// decoded by the target's own description, never looping.
#include <gtest/gtest.h>

#include <vector>

#include "observation/observation_record.h"
#include "testing/test_trees.h"

namespace corvalt {
namespace {

using namespace test_trees;

// Channel 0 holds a series of its own description; channel 1, on a
// definition with method 1, holds the series whose scalars build adds.
void TwoChannels(ObservationTrees& t, void (*build)(CPQDIF_E_Collection*)) {
  PlainWithScale(OneSeries(t, 3));
  AddSeriesDefn(AddChannelDefn(t.ds(), "Vb"), 1);
  build(AddSeriesInstance(AddChannelInstance(t.obs(), 1)));
}

TEST(SharedSeries, SharedSeriesIsDecodedByItsOwnDescription) {
  ObservationTrees t;
  TwoChannels(t, [](CPQDIF_E_Collection* s) {
    AddUns4(s, tagSeriesShareChannelIdx, 0);
    AddUns4(s, tagSeriesShareSeriesIdx, 0);
    AddReal8(s, tagSeriesScale, 100.0);  // ignored: the share wins
    AddInt2Vector(s, tagSeriesValues, {9});
  });
  Decoded own = GetData(*t.observation, 0, 0);
  Decoded shared = GetData(*t.observation, 1, 0);
  ASSERT_TRUE(shared.ok);
  EXPECT_EQ(shared.count, own.count);
  EXPECT_EQ(shared.values, own.values);
  EXPECT_EQ(shared.values, (std::vector<double>{51.0, -99.0}));
}

TEST(SharedSeries, SharedIncrementSeriesIsExpandedOncePerObservation) {
  ObservationTrees t;
  // Channel 0: increments [2 pairs: 3 x 0.5, 2 x 1.0] with scale 2 and
  // offset 10; channels 1 and 2 share it.
  CPQDIF_E_Collection* own = OneSeries(t, 6);
  AddReal8(own, tagSeriesScale, 2.0);
  AddReal8(own, tagSeriesOffset, 10.0);
  AddReal8Vector(own, tagSeriesValues, {2, 3, 0.5, 2, 1.0});
  for (int channel : {1, 2}) {
    AddSeriesDefn(AddChannelDefn(t.ds(), "Vs"), 1);
    CPQDIF_E_Collection* s =
        AddSeriesInstance(AddChannelInstance(t.obs(), channel));
    AddUns4(s, tagSeriesShareChannelIdx, 0);
    AddUns4(s, tagSeriesShareSeriesIdx, 0);
  }
  const std::vector<double> expected{10.0, 11.0, 12.0, 13.0, 15.0};
  int count0 = 0, count1 = 0;
  double* first = t.observation->GetSeriesData(0, 0, count0);
  double* second = t.observation->GetSeriesData(1, 0, count1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);  // each caller owns an array of its own
  EXPECT_EQ(std::vector<double>(first, first + count0), expected);
  EXPECT_EQ(std::vector<double>(second, second + count1), expected);
  FreeDoubleArray(first);
  FreeDoubleArray(second);
  EXPECT_EQ(GetData(*t.observation, 2, 0).values, expected);
  EXPECT_EQ(t.observation->IncrementExpansions(), 1);
}

TEST(SharedSeries, MistypedShareScalarStillMarksTheShare) {
  ObservationTrees t;
  TwoChannels(t, [](CPQDIF_E_Collection* s) {
    AddInt4(s, tagSeriesShareChannelIdx, 1);  // marker set, index stays 0
    AddUns4(s, tagSeriesShareSeriesIdx, 0);
  });
  EXPECT_EQ(GetData(*t.observation, 1, 0).values,
            (std::vector<double>{51.0, -99.0}));
}

// A second share scalar of another type marks the share again but leaves
// the index the UNS_INTEGER4 one set: channel 1's values, not channel 0's.
TEST(SharedSeries, OnlyAnUnsInteger4ScalarSetsTheShareIndex) {
  ObservationTrees t;
  TwoChannels(t, [](CPQDIF_E_Collection* s) {
    AddInt2Vector(s, tagSeriesValues, {9});
  });
  AddSeriesDefn(AddChannelDefn(t.ds(), "Vc"), 1);
  CPQDIF_E_Collection* s = AddSeriesInstance(AddChannelInstance(t.obs(), 2));
  AddUns4(s, tagSeriesShareChannelIdx, 1);
  AddInt4(s, tagSeriesShareChannelIdx, 0);
  AddUns4(s, tagSeriesShareSeriesIdx, 0);
  AddReal4(s, tagSeriesShareSeriesIdx, 3.0f);
  EXPECT_EQ(GetData(*t.observation, 2, 0).values, (std::vector<double>{9.0}));
}

TEST(SharedSeries, OneShareScalarAloneUsesOwnValues) {
  ObservationTrees t;
  TwoChannels(t, [](CPQDIF_E_Collection* s) {
    AddUns4(s, tagSeriesShareChannelIdx, 0);
    AddInt2Vector(s, tagSeriesValues, {9});
  });
  EXPECT_EQ(GetData(*t.observation, 1, 0).values, (std::vector<double>{9.0}));
}

TEST(SharedSeries, SharesThatLeadNowhereGiveNull) {
  struct Share {
    const char* what;
    uint32_t channel, series;
  };
  const Share kCases[] = {
      {"itself", 1, 0},
      {"a missing channel", 5, 0},
      {"a missing series", 0, 3},
      {"an index of 2^32 - 1", 0xFFFFFFFFu, 0},
  };
  for (const Share& c : kCases) {
    ObservationTrees t;
    PlainWithScale(OneSeries(t, 3));
    AddSeriesDefn(AddChannelDefn(t.ds(), "Vb"), 1);
    CPQDIF_E_Collection* s = AddSeriesInstance(AddChannelInstance(t.obs(), 1));
    AddUns4(s, tagSeriesShareChannelIdx, c.channel);
    AddUns4(s, tagSeriesShareSeriesIdx, c.series);
    Decoded d = GetData(*t.observation, 1, 0);
    EXPECT_FALSE(d.ok) << c.what;
    EXPECT_EQ(d.count, kUntouched) << c.what;
  }
}

TEST(SharedSeries, ShareOfAShareGivesNull) {
  ObservationTrees t;
  PlainWithScale(OneSeries(t, 3));
  for (uint32_t target : {0u, 1u}) {
    AddSeriesDefn(AddChannelDefn(t.ds(), "V"), 1);
    CPQDIF_E_Collection* s =
        AddSeriesInstance(AddChannelInstance(t.obs(), target + 1));
    AddUns4(s, tagSeriesShareChannelIdx, target);
    AddUns4(s, tagSeriesShareSeriesIdx, 0);
  }
  EXPECT_TRUE(GetData(*t.observation, 1, 0).ok);   // 1 shares 0
  EXPECT_FALSE(GetData(*t.observation, 2, 0).ok);  // 2 shares 1, which shares
}

}  // namespace
}  // namespace corvalt
