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
const GUID kRms = MakeGuid(0x6B5F4E3E, 0x1234, 0x11D0, 0x9D, 0x89, 0x00, 0x80,
                           0xC7, 0x2E, 0x70, 0xA3);

struct SeriesDefnResult {
  bool ok;
  int units;
  GUID valueType;
  GUID characteristic;
  int method;
};

SeriesDefnResult ReadSeriesDefn(CPQDIF_R_General& dataSource, int defnIdx,
                                int series) {
  SeriesDefnResult r{false, 77, tagName, tagName, 77};
  r.ok = GetSeriesDefnInfo(dataSource, defnIdx, series, r.units, r.valueType,
                           r.characteristic, r.method);
  return r;
}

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

TEST(SeriesDefinition, PositionsOutsideTheListsFail) {
  ObservationTrees t;
  AddSeriesDefn(AddChannelDefn(t.ds(), "Va"));
  AddChannelDefn(t.ds(), "Vb");  // no tagSeriesDefns at all
  struct Case {
    int defn, series;
  };
  const Case kCases[] = {{0, 1}, {0, -1}, {1, 0}, {2, 0}, {-1, 0}};
  for (const Case& c : kCases) {
    EXPECT_EQ(GetSeriesDefn(*t.dataSourceRecord, c.defn, c.series), nullptr);
    EXPECT_FALSE(ReadSeriesDefn(*t.dataSourceRecord, c.defn, c.series).ok);
  }
  EXPECT_NE(GetSeriesDefn(*t.dataSourceRecord, 0, 0), nullptr);
}

TEST(SeriesInfo, DescribesDefinitionEvenWithoutInstance) {
  ObservationTrees t;
  CPQDIF_E_Collection* channel = AddChannelDefn(t.ds(), "Va");
  AddSeriesDefn(channel);
  AddUns4(AddSeriesDefn(channel), tagQuantityUnitsID, ID_QU_AMPS);
  AddChannelInstance(t.obs(), 0);  // no series instances
  int units = 0;
  GUID characteristic = tagName, valueType = tagName;
  ASSERT_TRUE(
      t.observation->GetSeriesInfo(0, 1, units, characteristic, valueType));
  EXPECT_EQ(units, ID_QU_AMPS);
  EXPECT_EQ(characteristic, kZeroGuid);
  EXPECT_EQ(valueType, ID_SERIES_VALUE_TYPE_VAL);
  EXPECT_FALSE(
      t.observation->GetSeriesInfo(0, 2, units, characteristic, valueType));
}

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

TEST(SeriesScaleOffset, AcceptsOnlyReal8) {
  struct Case {
    const char* what;
    void (*build)(CPQDIF_E_Collection*);
    bool ok;
    double scale, offset;
  };
  const Case kCases[] = {
      {"REAL8 scale, no offset",
       [](CPQDIF_E_Collection* s) { AddReal8(s, tagSeriesScale, 2.0); }, true,
       2.0, -7.0},
      {"REAL4 scale, REAL8 offset",
       [](CPQDIF_E_Collection* s) {
         AddReal4(s, tagSeriesScale, 2.0f);
         AddReal8(s, tagSeriesOffset, 3.0);
       },
       true, -7.0, 3.0},
      {"REAL8 scale, INTEGER4 offset",
       [](CPQDIF_E_Collection* s) {
         AddReal8(s, tagSeriesScale, 2.0);
         AddInt4(s, tagSeriesOffset, 3);
       },
       false, 2.0, -7.0},
      {"neither", [](CPQDIF_E_Collection* s) { AddUns4(s, tagName, 1); }, false,
       -7.0, -7.0},
  };
  for (const Case& c : kCases) {
    ObservationTrees t;
    c.build(AddSeriesInstance(AddChannelInstance(t.obs(), 0)));
    double scale = -7.0, offset = -7.0;
    EXPECT_EQ(t.observation->GetSeriesScaleOffset(0, 0, scale, offset), c.ok)
        << c.what;
    EXPECT_EQ(scale, c.scale) << c.what;
    EXPECT_EQ(offset, c.offset) << c.what;
  }
}

TEST(SeriesScaleOffset, FailsWithoutInstance) {
  ObservationTrees t;
  AddChannelInstance(t.obs(), 0);
  double scale = 1.0, offset = 0.0;
  EXPECT_FALSE(t.observation->GetSeriesScaleOffset(0, 0, scale, offset));
}

TEST(SeriesPhysicalType, ReportsTheLastScalarOrValuesVector) {
  struct Case {
    const char* what;
    void (*build)(CPQDIF_E_Collection*);
    int type;
  };
  const Case kCases[] = {
      {"INTEGER2 values with REAL8 scale and offset",
       [](CPQDIF_E_Collection* s) {
         AddReal8(s, tagSeriesScale, 2.0);
         AddReal8(s, tagSeriesOffset, 1.0);
         AddInt2Vector(s, tagSeriesValues, {1, 2});
       },
       ID_PHYS_TYPE_INTEGER2},
      {"only share indices",
       [](CPQDIF_E_Collection* s) {
         AddUns4(s, tagSeriesShareChannelIdx, 0);
         AddUns4(s, tagSeriesShareSeriesIdx, 0);
       },
       ID_PHYS_TYPE_UNS_INTEGER4},
      {"empty instance", [](CPQDIF_E_Collection*) {}, -1},
      {"a vector under another tag",
       [](CPQDIF_E_Collection* s) { AddReal8Vector(s, tagName, {1.0}); }, -1},
  };
  for (const Case& c : kCases) {
    ObservationTrees t;
    c.build(AddSeriesInstance(AddChannelInstance(t.obs(), 0)));
    int type = -1;
    EXPECT_TRUE(t.observation->GetSeriesPhysicalType(0, 0, type)) << c.what;
    EXPECT_EQ(type, c.type) << c.what;
  }
  ObservationTrees none;
  int type = -1;
  EXPECT_FALSE(none.observation->GetSeriesPhysicalType(0, 0, type));
}

}  // namespace
}  // namespace corvalt
