// Tests of series definitions and the series queries of an observation
// other than its values.
#include <gtest/gtest.h>

#include "observation/data_source_access.h"
#include "observation/observation_record.h"
#include "testing/test_trees.h"

namespace corvalt {
namespace {

using namespace test_trees;

constexpr GUID kZeroGuid{};
// A characteristic other than the zero GUID, so that a value read from a definition can be told
// from the default.
const GUID kRms = MakeGuid(0x6B5F4E3E, 0x1234, 0x11D0, 0x9D, 0x89, 0x00, 0x80,
                           0xC7, 0x2E, 0x70, 0xA3);

// The return value and the four outputs of one GetSeriesDefnInfo call, gathered so that a test can
// check them together.
struct SeriesDefnResult {
  bool ok;
  int units;
  GUID valueType;
  GUID characteristic;
  int method;
};

// Runs GetSeriesDefnInfo on outputs that already hold marker values and returns whatever they hold
// afterwards, on success and on failure alike.
SeriesDefnResult ReadSeriesDefn(CPQDIF_R_General& dataSource, int defnIdx,
                                int series) {
  // The presets differ from the defaults 0 and 1 of units and method, so an expected default shows
  // that the call wrote it rather than that the field was left alone.
  SeriesDefnResult r{false, 77, tagName, tagName, 77};
  r.ok = GetSeriesDefnInfo(dataSource, defnIdx, series, r.units, r.valueType,
                           r.characteristic, r.method);
  return r;
}

// A definition with no fields still reads successfully: units 0, value type VAL, a zero
// characteristic and method 1.
TEST(SeriesDefinition, EmptyDefinitionGivesDefaults) {
  ObservationTrees t;
  AddSeriesDefn(AddChannelDefn(t.ds(), "Va"));
  SeriesDefnResult r = ReadSeriesDefn(*t.dataSourceRecord, 0, 0);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.units, 0);
  EXPECT_EQ(r.valueType, ID_SERIES_VALUE_TYPE_VAL);
  EXPECT_EQ(r.characteristic, kZeroGuid);
  EXPECT_EQ(r.method, 1);
}

// Units, value type, characteristic and method all come from the stored elements; the 6 given to
// AddSeriesDefn is the storage method expected back.
TEST(SeriesDefinition, ReadsAllFields) {
  ObservationTrees t;
  CPQDIF_E_Collection* defn = AddSeriesDefn(AddChannelDefn(t.ds(), "Va"), 6);
  AddUns4(defn, tagQuantityUnitsID, ID_QU_VOLTS);
  AddGuid(defn, tagValueTypeID, tagName);
  AddGuid(defn, tagQuantityCharacteristicID, kRms);
  SeriesDefnResult r = ReadSeriesDefn(*t.dataSourceRecord, 0, 0);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.units, ID_QU_VOLTS);
  EXPECT_EQ(r.valueType, tagName);
  EXPECT_EQ(r.characteristic, kRms);
  EXPECT_EQ(r.method, 6);
}

// Units stored as INTEGER4 fail the whole read. The characteristic and method 6 are stored
// correctly, yet the outputs show the zero GUID and method 1, so a failed read hands out defaults
// and not a mixture.
TEST(SeriesDefinition, MistypedUnitsKeepTheLaterDefaults) {
  ObservationTrees t;
  CPQDIF_E_Collection* defn = AddSeriesDefn(AddChannelDefn(t.ds(), "Va"), 6);
  AddInt4(defn, tagQuantityUnitsID, 5);
  AddGuid(defn, tagQuantityCharacteristicID, kRms);
  SeriesDefnResult r = ReadSeriesDefn(*t.dataSourceRecord, 0, 0);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.units, 0);
  EXPECT_EQ(r.valueType, ID_SERIES_VALUE_TYPE_VAL);
  EXPECT_EQ(r.characteristic, kZeroGuid);
  EXPECT_EQ(r.method, 1);
}

// Va has one series definition and Vb has no list of them, which gives a wrong position at either
// level.
TEST(SeriesDefinition, PositionsOutsideTheListsFail) {
  ObservationTrees t;
  AddSeriesDefn(AddChannelDefn(t.ds(), "Va"));
  AddChannelDefn(t.ds(), "Vb");  // no tagSeriesDefns at all
  struct Case {
    int defn, series;
  };
  // In order: past Va's only series, a negative series, a channel without a series list, past the
  // last channel, and a negative channel.
  const Case kCases[] = {{0, 1}, {0, -1}, {1, 0}, {2, 0}, {-1, 0}};
  for (const Case& c : kCases) {
    EXPECT_EQ(GetSeriesDefn(*t.dataSourceRecord, c.defn, c.series), nullptr);
    EXPECT_FALSE(ReadSeriesDefn(*t.dataSourceRecord, c.defn, c.series).ok);
  }
  // The one valid position, which shows that the nulls above come from the positions and not from
  // the tree.
  EXPECT_NE(GetSeriesDefn(*t.dataSourceRecord, 0, 0), nullptr);
}

// The channel instance is needed to find the definition index, but the series instance is not:
// series 1 is described although the observation holds no series. Series 2 is past the two
// definitions and fails.
TEST(SeriesInfo, DescribesDefinitionEvenWithoutInstance) {
  ObservationTrees t;
  CPQDIF_E_Collection* channel = AddChannelDefn(t.ds(), "Va");
  AddSeriesDefn(channel);
  AddUns4(AddSeriesDefn(channel), tagQuantityUnitsID, ID_QU_AMPS);
  AddChannelInstance(t.obs(), 0);  // no series instances
  int units = 0;
  // Preset to a GUID that is not expected back, so that the defaults checked below must have been
  // written.
  GUID characteristic = tagName, valueType = tagName;
  // GetSeriesInfo takes the characteristic before the value type, the reverse of
  // GetSeriesDefnInfo. Both are GUIDs, so the compiler would accept them swapped.
  ASSERT_TRUE(
      t.observation->GetSeriesInfo(0, 1, units, characteristic, valueType));
  EXPECT_EQ(units, ID_QU_AMPS);
  EXPECT_EQ(characteristic, kZeroGuid);
  EXPECT_EQ(valueType, ID_SERIES_VALUE_TYPE_VAL);
  EXPECT_FALSE(
      t.observation->GetSeriesInfo(0, 2, units, characteristic, valueType));
}

// Channel 0 exists, so its call gets as far as the test for a null data source; channel 1 has no
// instance and fails before that. Neither call may touch the outputs, hence the check for the
// preset 5 and tagName.
TEST(SeriesInfo, FailsWithoutDataSourceOrChannel) {
  ObservationTrees t(/*withDataSource=*/false);
  AddSeriesDefn(AddChannelDefn(t.ds(), "Va"));
  AddChannelInstance(t.obs(), 0);
  int units = 5;
  GUID characteristic = tagName, valueType = tagName;
  EXPECT_FALSE(
      t.observation->GetSeriesInfo(0, 0, units, characteristic, valueType));
  EXPECT_FALSE(
      t.observation->GetSeriesInfo(1, 0, units, characteristic, valueType));
  EXPECT_EQ(units, 5);
  EXPECT_EQ(valueType, tagName);
}

// The scale and offset that decoding reads: any numeric type, the last of
// several, 1.0 and 0.0 when none is stored.
TEST(SeriesScaleOffset, ReportsWhatDecodingReads) {
  // Each case fills an empty series instance through build and names the scale and offset expected
  // from it. The lambdas capture nothing, which is what lets them convert to a plain function
  // pointer.
  struct Case {
    const char* what;
    void (*build)(CPQDIF_E_Collection*);
    double scale, offset;
  };
  const Case kCases[] = {
      {"REAL8 scale, no offset",
       [](CPQDIF_E_Collection* s) { AddReal8(s, tagSeriesScale, 2.0); }, 2.0,
       0.0},
      {"REAL4 scale, REAL8 offset",
       [](CPQDIF_E_Collection* s) {
         // 2.5 is exact in both REAL4 and REAL8, so the widened value can be compared with
         // EXPECT_EQ.
         AddReal4(s, tagSeriesScale, 2.5f);
         AddReal8(s, tagSeriesOffset, 3.0);
       },
       2.5, 3.0},
      {"REAL8 scale, INTEGER4 offset",
       [](CPQDIF_E_Collection* s) {
         AddReal8(s, tagSeriesScale, 2.0);
         // A signed offset keeps its sign on the way to double: -3 gives -3.0.
         AddInt4(s, tagSeriesOffset, -3);
       },
       2.0, -3.0},
      {"UNS_INTEGER2 offset",
       [](CPQDIF_E_Collection* s) { AddUns2(s, tagSeriesOffset, 65535); }, 1.0,
       65535.0},
      {"the last of two scales",
       [](CPQDIF_E_Collection* s) {
         // Both scales are numeric, so the second replaces the first and 5.0 is reported.
         AddReal8(s, tagSeriesScale, 2.0);
         AddReal8(s, tagSeriesScale, 5.0);
       },
       5.0, 0.0},
      {"a GUID scale after a REAL8 one counts as none",
       [](CPQDIF_E_Collection* s) {
         // The GUID scale is not numeric. It neither replaces the 2.0 before it nor sets the scale
         // back to 1.0.
         AddReal8(s, tagSeriesScale, 2.0);
         AddGuid(s, tagSeriesScale, tagName);
       },
       2.0, 0.0},
      {"neither", [](CPQDIF_E_Collection* s) { AddUns4(s, tagName, 1); }, 1.0,
       0.0},
  };
  for (const Case& c : kCases) {
    // Fresh trees for each case, so that scalars of one case cannot reach the next.
    ObservationTrees t;
    c.build(AddSeriesInstance(AddChannelInstance(t.obs(), 0)));
    // No case expects -7.0, so a value that was never written shows up as a mismatch, even where
    // the defaults 1.0 and 0.0 are expected.
    double scale = -7.0, offset = -7.0;
    EXPECT_TRUE(t.observation->GetSeriesScaleOffset(0, 0, scale, offset))
        << c.what;
    EXPECT_EQ(scale, c.scale) << c.what;
    EXPECT_EQ(offset, c.offset) << c.what;
  }
}

// The channel is there but holds no series, so the query reports failure instead of the default
// scale and offset.
TEST(SeriesScaleOffset, FailsWithoutInstance) {
  ObservationTrees t;
  AddChannelInstance(t.obs(), 0);
  double scale = 1.0, offset = 0.0;
  EXPECT_FALSE(t.observation->GetSeriesScaleOffset(0, 0, scale, offset));
}

// The physical type of the values vector that decoding takes, the last
// of several; nothing when it takes none.
TEST(SeriesPhysicalType, ReportsTheValuesVectorDecodingTakes) {
  // A type of -1 means that the query succeeds without writing its output, because decoding takes
  // no values vector.
  struct Case {
    const char* what;
    void (*build)(CPQDIF_E_Collection*);
    int type;
  };
  const Case kCases[] = {
      {"INTEGER2 values with REAL8 scale and offset",
       [](CPQDIF_E_Collection* s) {
         // The scale and offset are REAL8, but the type reported is that of the stored values,
         // INTEGER2, and not that of the scaled result.
         AddReal8(s, tagSeriesScale, 2.0);
         AddReal8(s, tagSeriesOffset, 1.0);
         AddInt2Vector(s, tagSeriesValues, {1, 2});
       },
       ID_PHYS_TYPE_INTEGER2},
      {"the last of two values vectors",
       [](CPQDIF_E_Collection* s) {
         // The two vectors differ in type, so the result tells which was taken: REAL8, from the
         // later one.
         AddInt2Vector(s, tagSeriesValues, {1, 2});
         AddReal8Vector(s, tagSeriesValues, {1.0});
       },
       ID_PHYS_TYPE_REAL8},
      {"a scale without values",
       [](CPQDIF_E_Collection* s) { AddReal8(s, tagSeriesScale, 2.0); }, -1},
      {"share indices naming the series itself",
       [](CPQDIF_E_Collection* s) {
         // The series at (0, 0) names itself. The share is followed once, the instance found there
         // shares too, and the parts go back to their defaults, so there is no loop and no vector.
         AddUns4(s, tagSeriesShareChannelIdx, 0);
         AddUns4(s, tagSeriesShareSeriesIdx, 0);
       },
       -1},
      {"empty instance", [](CPQDIF_E_Collection*) {}, -1},
      {"a vector under another tag",
       [](CPQDIF_E_Collection* s) { AddReal8Vector(s, tagName, {1.0}); }, -1},
  };
  for (const Case& c : kCases) {
    ObservationTrees t;
    c.build(AddSeriesInstance(AddChannelInstance(t.obs(), 0)));
    // The caller's preset, which stays in place when there is no vector to report.
    int type = -1;
    EXPECT_TRUE(t.observation->GetSeriesPhysicalType(0, 0, type)) << c.what;
    EXPECT_EQ(type, c.type) << c.what;
  }
  // No channel at all: here the call itself fails, unlike the cases above that return true and
  // leave -1.
  ObservationTrees none;
  int type = -1;
  EXPECT_FALSE(none.observation->GetSeriesPhysicalType(0, 0, type));
}

// A series that shares reports what it decodes to: the shared series'
// values type, scale and offset, followed once.
TEST(SeriesPhysicalType, SharingSeriesReportsTheSeriesItShares) {
  // Channel 0 holds the series to be shared. The sharing series are added after it, one channel
  // each, so the case at position i sits on channel i + 1.
  ObservationTrees t;
  CPQDIF_E_Collection* shared =
      AddSeriesInstance(AddChannelInstance(t.obs(), 0));
  AddReal4(shared, tagSeriesScale, 2.5f);
  AddInt4(shared, tagSeriesOffset, 1);
  AddInt2Vector(shared, tagSeriesValues, {1, 2});
  struct Case {
    const char* what;
    uint32_t channel, series;
    int type;
    double scale, offset;
  };
  // The second case names channel 1, which the first case fills with a sharing series, so the
  // order of the cases matters. Channel 7 does not exist, as only channels 0 to 3 are built.
  const Case kCases[] = {
      {"shares series (0, 0)", 0, 0, ID_PHYS_TYPE_INTEGER2, 2.5, 1.0},
      {"shares a series that shares", 1, 0, -1, 1.0, 0.0},
      {"shares a missing series", 7, 0, -1, 1.0, 0.0},
  };
  for (const Case& c : kCases) {
    // The 0 is the channel definition, the same for every instance; the channel's own position
    // comes from the order in which instances are added.
    CPQDIF_E_Collection* s = AddSeriesInstance(AddChannelInstance(t.obs(), 0));
    AddUns4(s, tagSeriesShareChannelIdx, c.channel);
    AddUns4(s, tagSeriesShareSeriesIdx, c.series);
    // Its own scale and values, which decoding passes over.
    AddReal8(s, tagSeriesScale, 9.0);
    // REAL8 here against INTEGER2 in the shared series: if a series' own parts were used, both the
    // type and the scale of 9.0 would give it away.
    AddReal8Vector(s, tagSeriesValues, {1.0});
  }
  for (size_t i = 0; i < sizeof kCases / sizeof kCases[0]; ++i) {
    const Case& c = kCases[i];
    const int channel = int(i) + 1;
    int type = -1;
    double scale = -7.0, offset = -7.0;
    // A share that leads nowhere still returns true, since the sharing instance itself exists;
    // only the outputs show that nothing is decoded.
    ASSERT_TRUE(t.observation->GetSeriesPhysicalType(channel, 0, type));
    ASSERT_TRUE(t.observation->GetSeriesScaleOffset(channel, 0, scale, offset));
    EXPECT_EQ(type, c.type) << c.what;
    EXPECT_EQ(scale, c.scale) << c.what;
    EXPECT_EQ(offset, c.offset) << c.what;
  }
}

}  // namespace
}  // namespace corvalt
