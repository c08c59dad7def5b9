// Tests of channel definitions, the channel queries of an observation and
// the monitor settings accessors.
#include <gtest/gtest.h>

#include <string>

#include "observation/data_source_access.h"
#include "observation/monitor_settings_access.h"
#include "observation/observation_record.h"
#include "testing/test_trees.h"

namespace corvalt {
namespace {

using namespace test_trees;

// Runs the channel definition, channel query and monitor settings functions on small trees built
// in memory. A test makes an observation with its data source, or a single record with a root,
// adds the children it needs, calls a query and compares the result and the outputs. Outputs often
// start from values the tree does not hold, which tells an output left alone from one set to a
// default. Many trees leave out or mistype a field on purpose, to fix which fields are required.
struct ChannelDefnResult {
  bool ok;
  std::string name;
  int phase;
  GUID quantityType;
  int quantityMeasured;
};

ChannelDefnResult ReadDefn(CPQDIF_R_General& dataSource, int defnIdx) {
  // Start values that no test expects back: a default written by the call replaces them, so a
  // forgotten write shows up as "old" or 77.
  ChannelDefnResult r{false, "old", 77, tagName, 77};
  r.ok = GetChannelDefnInfo(dataSource, defnIdx, r.name, r.phase,
                            r.quantityType, r.quantityMeasured);
  return r;
}

TEST(ChannelDefinition, ReadsAllFields) {
  ObservationTrees t;
  CPQDIF_E_Collection* defn = AddChannelDefn(t.ds(), "Va", ID_PHASE_AN);
  AddGuid(defn, tagQuantityTypeID, ID_QT_WAVEFORM);
  AddUns4(defn, tagQuantityMeasuredID, ID_QM_VOLTAGE);
  ChannelDefnResult r = ReadDefn(*t.dataSourceRecord, 0);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.name, "Va");
  EXPECT_EQ(r.phase, ID_PHASE_AN);
  EXPECT_EQ(r.quantityType, ID_QT_WAVEFORM);
  EXPECT_EQ(r.quantityMeasured, ID_QM_VOLTAGE);
}

// The fields are read in the order name, phase, quantity type, quantity measured, and the first
// mistyped one ends the read. Those after it keep their defaults: with a mistyped phase the result
// has ID_QT_WAVEFORM and 0, although the tree holds kOtherType and 3.
TEST(ChannelDefinition, FieldReadsStopAtTheFirstFailure) {
  // Differs from ID_QT_WAVEFORM, the default, so that a type read from the tree can be told from
  // one that was not.
  const GUID kOtherType = MakeGuid(0x67F6AF82, 0xF753, 0x11CF, 0x9D, 0x89, 0,
                                   0x80, 0xC7, 0x2E, 0x70, 0xA3);
  struct Case {
    const char* what;
    int phase;  // -1: none
    bool mistypedPhase;
    bool quantityTypeAsUns4;
    bool expectOk;
    int expectPhase;
    GUID expectType;
    int expectMeasured;
  };
  const Case kCases[] = {
      // A channel without a phase is ID_PHASE_NONE, fully described.
      {"no phase", -1, false, false, true, ID_PHASE_NONE, kOtherType, 3},
      {"phase as INTEGER4", -1, true, false, false, 0, ID_QT_WAVEFORM, 0},
      {"quantity type as UNS_INTEGER4", 2, false, true, false, 2,
       ID_QT_WAVEFORM, 0},
      {"all present", 2, false, false, true, 2, kOtherType, 3},
  };
  for (const Case& c : kCases) {
    ObservationTrees t;
    CPQDIF_E_Collection* defn = AddChannelDefn(t.ds(), "Ib", c.phase);
    // Added where the definition has no phase yet (c.phase is -1), so the mistyped scalar is the
    // one the lookup finds. An absent phase is accepted; a mistyped one is a failure.
    if (c.mistypedPhase) AddInt4(defn, tagPhaseID, 2);
    if (c.quantityTypeAsUns4) {
      AddUns4(defn, tagQuantityTypeID, 1);
    } else {
      AddGuid(defn, tagQuantityTypeID, kOtherType);
    }
    AddUns4(defn, tagQuantityMeasuredID, 3);
    ChannelDefnResult r = ReadDefn(*t.dataSourceRecord, 0);
    EXPECT_EQ(r.ok, c.expectOk) << c.what;
    EXPECT_EQ(r.name, "Ib") << c.what;  // the name is read first
    EXPECT_EQ(r.phase, c.expectPhase) << c.what;
    EXPECT_EQ(r.quantityType, c.expectType) << c.what;
    EXPECT_EQ(r.quantityMeasured, c.expectMeasured) << c.what;
  }
}

TEST(ChannelDefinition, OptionalFieldsDefault) {
  ObservationTrees t;
  // No name, quantity type or quantity measured. The read still succeeds, and the empty name shows
  // that the "old" set by ReadDefn was overwritten.
  AddChannelDefn(t.ds(), nullptr, 0);
  ChannelDefnResult r = ReadDefn(*t.dataSourceRecord, 0);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.name, "");
  EXPECT_EQ(r.quantityType, ID_QT_WAVEFORM);
  EXPECT_EQ(r.quantityMeasured, 0);
}

TEST(ChannelDefinition, Char2NameDropsTheLastUnit) {
  ObservationTrees t;
  CPQDIF_E_Collection* defn = AddChannelDefn(t.ds(), nullptr, 1);
  // The count is in two-byte units, low byte first: three units in six bytes. The last one is the
  // terminating zero and must not become part of the name.
  AddVector(defn, tagChannelName, ID_PHYS_TYPE_CHAR2, 3,
            {'V', 0, 'b', 0, 0, 0});
  EXPECT_EQ(ReadDefn(*t.dataSourceRecord, 0).name, "Vb");
}

TEST(ChannelDefinition, Char2NameKeepsItsNonAsciiCharacters) {
  ObservationTrees t;
  CPQDIF_E_Collection* defn = AddChannelDefn(t.ds(), nullptr, 1);
  // "T°1" then the terminating zero unit.
  AddVector(defn, tagChannelName, ID_PHYS_TYPE_CHAR2, 4,
            {'T', 0, 0xB0, 0, '1', 0, 0, 0});
  // The degree sign, U+00B0, is C2 B0 in UTF-8. The literal is split because a hex escape takes
  // every hex digit that follows, and "\xB01" would be read as one escape.
  EXPECT_EQ(ReadDefn(*t.dataSourceRecord, 0).name,
            "T\xC2\xB0"
            "1");
}

TEST(ChannelDefinition, IndexOutsideTheDefinitionsFails) {
  ObservationTrees t;
  AddChannelDefn(t.ds(), "Va");
  // With one definition, index 1 is the first past the end; the extremes guard against arithmetic
  // on the index that overflows.
  for (int index : {-1, 1, INT32_MAX, INT32_MIN}) {
    ChannelDefnResult r = ReadDefn(*t.dataSourceRecord, index);
    EXPECT_FALSE(r.ok) << index;
    EXPECT_EQ(r.name, "") << index;  // defaults were written
    EXPECT_EQ(r.quantityType, ID_QT_WAVEFORM) << index;
  }
}

// Asking for channel info can change the data source: when the definitions collection is missing,
// an empty one is added and the record is marked modified, even though the query itself fails.
TEST(ChannelDefinition, MissingDefinitionsCollectionIsAdded) {
  ObservationTrees t;
  // Without an instance the query would fail before it reached the data source, and nothing would
  // be added.
  AddChannelInstance(t.obs(), 0);
  // Cleared after the tree is set up, so that the flag checked at the end comes from the query.
  t.dataSourceRecord->SetModified(false);
  std::string name;
  int phase = 0, measured = 0;
  GUID type{};
  EXPECT_FALSE(t.observation->GetChannelInfo(0, name, phase, type, measured));
  EXPECT_NE(FindCollection(t.ds(), tagChannelDefns), nullptr);
  EXPECT_TRUE(t.dataSourceRecord->IsModified());
}

TEST(ChannelDefinition, RecordWithoutBodyHasNoDefinitions) {
  std::unique_ptr<CPQDIF_R_General> record(CPQDIF_Factory::NewRecord(2));
  // There is no root to add a collection to, so the result is null here and not a new empty
  // collection.
  EXPECT_EQ(GetChannelDefns(*record), nullptr);
  EXPECT_EQ(ReadDefn(*record, 0).ok, false);
  EXPECT_EQ(GetChannelSettingCount(*record), 0);
}

TEST(ChannelInfo, InstancesNameDefinitionsByPosition) {
  ObservationTrees t;
  AddChannelDefn(t.ds(), "Va", 1);
  AddChannelDefn(t.ds(), "Vb", 2);
  // Channels 0 and 1 both name definition 1, so a query that took the channel number for the
  // definition index would give "Va" for channel 0.
  AddChannelInstance(t.obs(), 1);
  AddChannelInstance(t.obs(), 1);
  AddChannelInstance(t.obs(), 2);  // equal to the number of definitions
  for (int channel : {0, 1}) {
    std::string name;
    int phase = 0, measured = 0;
    GUID type{};
    ASSERT_TRUE(
        t.observation->GetChannelInfo(channel, name, phase, type, measured));
    EXPECT_EQ(name, "Vb");
    EXPECT_EQ(phase, 2);
  }
  std::string name;
  int phase = 0, measured = 0;
  GUID type{};
  // Two different failures: channel 2 exists but names definition 2, one past the last, while
  // channel 3 has no instance at all.
  EXPECT_FALSE(t.observation->GetChannelInfo(2, name, phase, type, measured));
  EXPECT_FALSE(t.observation->GetChannelInfo(3, name, phase, type, measured));
}

TEST(ChannelInfo, FailsWithoutDataSourceAndWritesNothing) {
  // The data source tree is still built and holds a matching definition, but the observation is
  // not joined to it. The failure can thus come from the missing link alone.
  ObservationTrees t(/*withDataSource=*/false);
  AddChannelDefn(t.ds(), "Va");
  AddChannelInstance(t.obs(), 0);
  std::string name = "kept";
  int phase = 9, measured = 9;
  GUID type = tagName;
  EXPECT_FALSE(t.observation->GetChannelInfo(0, name, phase, type, measured));
  // GetChannelInfo returns before it reads a definition, so not even defaults are written. This
  // differs from a definition index out of range, where the definition read sets its defaults
  // first.
  EXPECT_EQ(name, "kept");
  EXPECT_EQ(phase, 9);
  EXPECT_EQ(type, tagName);
}

TEST(ChannelInfo, DefinitionIndexOfAllOnesFails) {
  ObservationTrees t;
  AddChannelDefn(t.ds(), "Va");
  // Taken as a signed 32-bit index this is -1, which has to be refused like any other negative
  // position.
  AddChannelInstance(t.obs(), 0xFFFFFFFFu);
  std::string name;
  int phase = 0, measured = 0;
  GUID type{};
  EXPECT_FALSE(t.observation->GetChannelInfo(0, name, phase, type, measured));
}

TEST(ChannelFrequency, ReadsReal8AndZeroForOtherTypes) {
  ObservationTrees t;
  // Channels 0, 1 and 2 hold a REAL8, a REAL4 and no frequency at all.
  AddReal8(AddChannelInstance(t.obs(), 0), tagChannelFrequency, 60.0);
  AddReal4(AddChannelInstance(t.obs(), 0), tagChannelFrequency, 50.0f);
  AddChannelInstance(t.obs(), 0);
  double frequency = -1.0;
  EXPECT_TRUE(t.observation->GetChannelFrequency(0, frequency));
  EXPECT_EQ(frequency, 60.0);
  EXPECT_TRUE(t.observation->GetChannelFrequency(1, frequency));
  // True says that the scalar is there, not that it is a REAL8: the stored 50 is not converted,
  // and zero is written in its place.
  EXPECT_EQ(frequency, 0.0);
  // Set back because channel 1 has just written zero; the three failing calls below must leave
  // this value alone.
  frequency = -1.0;
  EXPECT_FALSE(t.observation->GetChannelFrequency(2, frequency));
  EXPECT_FALSE(t.observation->GetChannelFrequency(3, frequency));
  EXPECT_FALSE(t.observation->GetChannelFrequency(-1, frequency));
  EXPECT_EQ(frequency, -1.0);
}

TEST(ChannelGroupId, ExtendsByTheStoredType) {
  ObservationTrees t;
  // The first two channels hold the same 16 bits, 0xFFFF; the stored type decides between -1 and
  // 65535. The UNS_INTEGER4 on the third is not read, and its group becomes 0 with a true result.
  AddInt2(AddChannelInstance(t.obs(), 0), tagChannelGroupID, -1);
  AddUns2(AddChannelInstance(t.obs(), 0), tagChannelGroupID, 65535);
  AddUns4(AddChannelInstance(t.obs(), 0), tagChannelGroupID, 5);
  AddChannelInstance(t.obs(), 0);
  struct Case {
    int channel;
    bool ok;
    int group;
  };
  const Case kCases[] = {{0, true, -1},
                         {1, true, 65535},
                         {2, true, 0},
                         {3, false, 42},
                         {4, false, 42}};
  for (const Case& c : kCases) {
    // A value no channel stores, so channel 3, without a group, and channel 4, which does not
    // exist, show that failure writes nothing.
    int group = 42;
    EXPECT_EQ(t.observation->GetChannelGroupId(c.channel, group), c.ok)
        << c.channel;
    EXPECT_EQ(group, c.group) << c.channel;
  }
}

TEST(MonitorSettings, InfoNeedsEffectiveAndBothFlags) {
  struct Case {
    const char* what;
    bool effective, calibration, transducer, ok;
  };
  const Case kCases[] = {
      {"complete", true, true, true, true},
      {"no effective time", false, true, true, false},
      {"no use-calibration", true, false, true, false},
      {"no use-transducer", true, true, false, false},
  };
  for (const Case& c : kCases) {
    auto record = NewRecordWithRoot(3);
    CPQDIF_E_Collection* root = record->GetRoot();
    if (c.effective) AddTimestamp(root, tagEffective, 100, 1.0);
    if (c.calibration) AddBool4(root, tagUseCalibration, true);
    if (c.transducer) AddBool4(root, tagUseTransducer, false);
    // The installed time is optional: a wrong type neither fails the call nor gives a time, and
    // installed.day is 0 in every case below.
    AddReal8(root, tagTimeInstalled, 1.0);  // mistyped: passed over
    TIMESTAMPPQDIF effective, installed, removed;
    // Each flag starts as the opposite of what the tree holds, so both have to be written for the
    // complete case to pass.
    bool calibration = false, transducer = true;
    EXPECT_EQ(GetMonitorSettingsInfo(*record, effective, installed, removed,
                                     calibration, transducer),
              c.ok)
        << c.what;
    EXPECT_EQ(installed.day, 0u) << c.what;
    // When a required field is missing the other outputs are not checked, so callers should not
    // count on them after a false result.
    if (c.ok) {
      EXPECT_EQ(effective.day, 100u);
      EXPECT_TRUE(calibration);
      EXPECT_FALSE(transducer);
    }
  }
}

TEST(MonitorSettings, ChannelSettingDefnIdxNeedsUns4) {
  auto record = NewRecordWithRoot(3);
  CPQDIF_E_Collection* setting = AddCollection(
      Child(record->GetRoot(), tagChannelSettingsArray), tagOneChannelSetting);
  // The value 0 would be a usable index, so the failure below can come from the type alone.
  AddInt4(setting, tagChannelDefnIdx, 0);
  AddChannelSetting(record->GetRoot(), 4, 1.0, 1.0);
  // Counts both settings, also the one whose index cannot be read: a loop over the count still has
  // to check each result.
  EXPECT_EQ(GetChannelSettingCount(*record), 2);
  int defnIdx = 0;
  EXPECT_FALSE(GetChannelSettingDefnIdx(*record, 0, defnIdx));
  // A failed call does write its output here, unlike the channel queries that keep the old value.
  // The last check shows it again: the 4 just read is replaced when position 2, past the end, is
  // asked for.
  EXPECT_EQ(defnIdx, 999999999);
  EXPECT_TRUE(GetChannelSettingDefnIdx(*record, 1, defnIdx));
  EXPECT_EQ(defnIdx, 4);
  EXPECT_FALSE(GetChannelSettingDefnIdx(*record, 2, defnIdx));
  EXPECT_EQ(defnIdx, 999999999);
}

TEST(MonitorSettings, TransducerCopiesRatiosAndResponse) {
  auto record = NewRecordWithRoot(3);
  CPQDIF_E_Collection* setting =
      AddChannelSetting(record->GetRoot(), 0, 14400.0, 120.0, false);
  AddUns4(setting, tagXDTransformerTypeID, ID_XFORMER_TYPE_PT);
  // These fractions are exact in binary, so they can be compared without a tolerance.
  AddReal8Vector(setting, tagXDFrequencyResponse, {0.5, 0.25, 0.125});
  int type = 0;
  double system = 0.0, monitor = 0.0;
  CPQDIF_E_Vector response;
  ASSERT_TRUE(
      GetChannelSettingTransducer(*record, 0, type, system, monitor, response));
  EXPECT_EQ(type, ID_XFORMER_TYPE_PT);
  EXPECT_EQ(system, 14400.0);
  EXPECT_EQ(monitor, 120.0);
  ASSERT_EQ(response.Count(), 3);
  EXPECT_EQ(response.GetPhysicalType(), ID_PHYS_TYPE_REAL8);
  double last = 0.0;
  // Reading the last of the three values shows that the whole vector was copied, not just its
  // count and type.
  ASSERT_TRUE(response.GetReal8At(2, last));
  EXPECT_EQ(last, 0.125);
}

TEST(MonitorSettings, TransducerFailsOnMissingParts) {
  struct Case {
    const char* what;
    bool system, monitor, response, responseReal8;
  };
  // Each case spoils one part and leaves the other two valid, so every part is shown to be
  // required by itself.
  const Case kCases[] = {
      {"no frequency response", true, true, false, true},
      {"frequency response as REAL4", true, true, true, false},
      {"no system side ratio", false, true, true, true},
      {"no monitor side ratio", true, false, true, true},
  };
  for (const Case& c : kCases) {
    auto record = NewRecordWithRoot(3);
    CPQDIF_E_Collection* setting =
        AddCollection(Child(record->GetRoot(), tagChannelSettingsArray),
                      tagOneChannelSetting);
    AddInt4(setting, tagXDTransformerTypeID, 1);  // mistyped: left alone
    if (c.system) AddReal8(setting, tagXDSystemSideRatio, 2.0);
    if (c.monitor) AddReal8(setting, tagXDMonitorSideRatio, 3.0);
    if (c.response && c.responseReal8) {
      AddReal8Vector(setting, tagXDFrequencyResponse, {1.0});
    } else if (c.response) {
      // One element, as in the REAL8 branch, so the physical type is what makes the call fail.
      AddVector(setting, tagXDFrequencyResponse, ID_PHYS_TYPE_REAL4, 1,
                {0, 0, 0x80, 0x3F});
    }
    int type = 9;
    double system = 0.0, monitor = 0.0;
    CPQDIF_E_Vector response;
    EXPECT_FALSE(GetChannelSettingTransducer(*record, 0, type, system, monitor,
                                             response))
        << c.what;
    // The transformer type is stored as an INTEGER4 in every case, so the 9 set before the call
    // must remain.
    EXPECT_EQ(type, 9) << c.what;
  }
}

}  // namespace
}  // namespace corvalt
