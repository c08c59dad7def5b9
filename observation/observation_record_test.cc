// Tests of the observation object: its links, the forwarding of record
// operations and the queries on the observation body.
#include "observation/observation_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "observation/body_access.h"
#include "testing/test_trees.h"

namespace corvalt {
namespace {

using namespace test_trees;

// Checks the observation wrapper against small trees built in memory, without reading a file. Each
// test adds elements through the tree helpers, queries the observation, and compares the results
// with the pointers or values that went in. Outputs often start with a stale value, so that a
// reset on failure can be told from an output left untouched. The last two tests cover the body
// access helpers that the queries rest on.
TEST(ObservationFactory, StoresOnlyTheLinksGiven) {
  auto record = NewRecordWithRoot(4);
  auto dataSource = NewRecordWithRoot(2);
  auto settings = NewRecordWithRoot(3);
  std::unique_ptr<CPQDIF_R_Observation> both(CPQDIF_Factory::NewObservation(
      record.get(), dataSource.get(), settings.get()));
  EXPECT_EQ(both->Inner(), record.get());
  EXPECT_EQ(both->DataSource(), dataSource.get());
  EXPECT_EQ(both->MonitorSettings(), settings.get());

  // A second observation on the same record is fine, because the wrapper holds plain pointers and
  // deletes none of its records. The unique_ptrs declared first still own them and are destroyed
  // last.
  std::unique_ptr<CPQDIF_R_Observation> none(
      CPQDIF_Factory::NewObservation(record.get(), nullptr, nullptr));
  EXPECT_EQ(none->DataSource(), nullptr);
  EXPECT_EQ(none->MonitorSettings(), nullptr);
}

// The constructor does not look at the record's tag, so a data source record is wrapped as readily
// as an observation, and its own tag comes back.
TEST(ObservationFactory, WrapsARecordOfAnyKind) {
  auto record = NewRecordWithRoot(2);
  std::unique_ptr<CPQDIF_R_Observation> observation(
      CPQDIF_Factory::NewObservation(record.get(), nullptr, nullptr));
  GUID tag{};
  ASSERT_TRUE(observation->GetTag(tag));
  EXPECT_EQ(tag, tagRecDataSource);
}

// Values are set through the wrapper and read from the inner record, which shows that the wrapper
// keeps no copy that could drift from it.
TEST(ObservationRecord, ForwardsRecordOperationsToTheInnerRecord) {
  auto record = NewRecordWithRoot(4);
  CPQDIF_R_Observation observation(record.get());
  GUID tag{};
  ASSERT_TRUE(observation.GetTag(tag));
  EXPECT_EQ(tag, tagRecObservation);
  EXPECT_EQ(observation.GetRoot(), record->GetRoot());

  ASSERT_TRUE(observation.SetPosition(1234));
  ASSERT_TRUE(observation.SetSizes(80, 500));
  ASSERT_TRUE(observation.SetNextPosition(9999));
  ASSERT_TRUE(observation.SetRecordChecksum(0xDEADBEEF));
  int32_t position = 0, headerSize = 0, bodySize = 0, next = 0;
  uint32_t checksum = 0;
  record->GetPosition(position);
  record->GetSizes(headerSize, bodySize);
  record->GetNextPosition(next);
  record->GetRecordChecksum(checksum);
  EXPECT_EQ(position, 1234);
  EXPECT_EQ(headerSize, 80);
  EXPECT_EQ(bodySize, 500);
  EXPECT_EQ(next, 9999);
  EXPECT_EQ(checksum, 0xDEADBEEFu);

  // The flag is checked in both directions: cleared through the wrapper and seen on the record,
  // then set on the record and seen through the wrapper.
  observation.SetModified(false);
  EXPECT_FALSE(record->IsModified());
  record->SetModified(true);
  EXPECT_TRUE(observation.IsModified());

  ASSERT_TRUE(observation.SetTag(tagRecMonitorSettings));
  record->GetTag(tag);
  EXPECT_EQ(tag, tagRecMonitorSettings);
}

TEST(ObservationRecord, ChannelCountCreatesMissingInstancesCollection) {
  ObservationTrees t;
  // Clearing the flag first makes sure that a true value afterwards comes from the count query,
  // which adds the missing collection.
  t.observationRecord->SetModified(false);
  EXPECT_EQ(t.observation->GetChannelCount(), 0);
  EXPECT_TRUE(t.observationRecord->IsModified());
  EXPECT_NE(FindCollection(t.obs(), tagChannelInstances), nullptr);
}

// The first channel has no series and the second has two, so a mix-up of channel and series
// positions would show. Positions of -1 and one past the end must give null or a count of 0, at
// both levels.
TEST(ObservationRecord, ChannelAndSeriesInstancesByPosition) {
  ObservationTrees t;
  CPQDIF_E_Collection* first = AddChannelInstance(t.obs(), 0);
  CPQDIF_E_Collection* second = AddChannelInstance(t.obs(), 1);
  CPQDIF_E_Collection* series0 = AddSeriesInstance(second);
  CPQDIF_E_Collection* series1 = AddSeriesInstance(second);
  CPQDIF_R_Observation& o = *t.observation;

  EXPECT_EQ(o.GetChannelCount(), 2);
  EXPECT_EQ(o.GetChannelInstance(0), first);
  EXPECT_EQ(o.GetChannelInstance(1), second);
  EXPECT_EQ(o.GetChannelInstance(-1), nullptr);
  EXPECT_EQ(o.GetChannelInstance(2), nullptr);
  EXPECT_EQ(o.GetSeriesCount(0), 0);
  EXPECT_EQ(o.GetSeriesCount(1), 2);
  EXPECT_EQ(o.GetSeriesCount(2), 0);
  EXPECT_EQ(o.GetSeriesCount(-1), 0);
  EXPECT_EQ(o.GetSeriesInstance(1, 0), series0);
  EXPECT_EQ(o.GetSeriesInstance(1, 1), series1);
  EXPECT_EQ(o.GetSeriesInstance(1, 2), nullptr);
  EXPECT_EQ(o.GetSeriesInstance(1, -1), nullptr);
  EXPECT_EQ(o.GetSeriesInstance(0, 0), nullptr);
}

TEST(ObservationRecord, ChildOfTheWrongKindIsNoInstance) {
  ObservationTrees t;
  // A scalar under tagChannelInstances, and a collection with another tag.
  CPQDIF_E_Collection* instances = Child(t.obs(), tagChannelInstances);
  // Position 0 has the right tag but is a scalar; the series child added next is a collection but
  // has the wrong tag. Either mismatch alone must make the lookup return null.
  AddUns4(instances, tagOneChannelInst, 0);
  AddCollection(Child(AddChannelInstance(t.obs(), 0), tagSeriesInstances),
                tagSeriesValues);
  // Both children count, although only position 1 is a usable channel: the wrong one keeps its
  // position rather than shifting those after it.
  EXPECT_EQ(t.observation->GetChannelCount(), 2);
  EXPECT_EQ(t.observation->GetChannelInstance(0), nullptr);
  EXPECT_NE(t.observation->GetChannelInstance(1), nullptr);
  EXPECT_EQ(t.observation->GetSeriesInstance(1, 0), nullptr);
}

// Channel 0 stores a plain index, channel 1 a signed integer where an unsigned one is required,
// and channel 2 the largest unsigned value. Position 3 does not exist. Resetting defnIdx to -5
// before a failing call proves that the call itself writes the 0.
TEST(ObservationRecord, ChannelDefnIdx) {
  ObservationTrees t;
  AddChannelInstance(t.obs(), 7);
  CPQDIF_E_Collection* typed =
      AddCollection(Child(t.obs(), tagChannelInstances), tagOneChannelInst);
  AddInt4(typed, tagChannelDefnIdx, 3);
  AddChannelInstance(t.obs(), 0xFFFFFFFFu);

  int defnIdx = -5;
  EXPECT_TRUE(t.observation->GetChannelDefnIdx(0, defnIdx));
  EXPECT_EQ(defnIdx, 7);
  defnIdx = -5;
  EXPECT_FALSE(t.observation->GetChannelDefnIdx(1, defnIdx));
  EXPECT_EQ(defnIdx, 0);
  // 2^32 - 1 taken as signed 32-bit: a negative index, refused later.
  EXPECT_TRUE(t.observation->GetChannelDefnIdx(2, defnIdx));
  EXPECT_EQ(defnIdx, -1);
  defnIdx = -5;
  EXPECT_FALSE(t.observation->GetChannelDefnIdx(3, defnIdx));
  EXPECT_EQ(defnIdx, 0);
}

TEST(ObservationRecord, ObservationInfoReadsTimesAndName) {
  ObservationTrees t;
  // 86400 / 4 is 21600 seconds, a quarter of a day, so day 2 becomes 2.25 in days.
  AddTimestamp(t.obs(), tagTimeStart, 2, 86400.0 / 4);
  AddTimestamp(t.obs(), tagTimeCreate, 5, 10.0);
  AddText(t.obs(), tagObservationName, "Sag on phase A");
  TIMESTAMPPQDIF start, created;
  std::string name = "old";
  ASSERT_TRUE(t.observation->GetObservationInfo(start, created, name));
  EXPECT_EQ(start.day, 2u);
  EXPECT_DOUBLE_EQ(TimestampToDays(start), 2.25);
  EXPECT_EQ(created.day, 5u);
  EXPECT_EQ(created.sec, 10.0);
  EXPECT_EQ(name, "Sag on phase A");
}

TEST(ObservationRecord, ObservationInfoWithoutFieldsIsZeroAndEmpty) {
  ObservationTrees t;
  // Stale values of 9 and "old" must be overwritten, since absent fields count as success and the
  // caller would otherwise take them for stored data.
  TIMESTAMPPQDIF start{9, 9.0}, created{9, 9.0};
  std::string name = "old";
  ASSERT_TRUE(t.observation->GetObservationInfo(start, created, name));
  EXPECT_EQ(start.day, 0u);
  EXPECT_EQ(start.sec, 0.0);
  EXPECT_EQ(created.day, 0u);
  EXPECT_EQ(name, "");
}

// Each case stores a single mistyped field in a fresh tree. The other fields are absent, which on
// its own succeeds, so a failure can only come from the field under test.
TEST(ObservationRecord, ObservationInfoFailsOnMistypedFields) {
  struct Case {
    const char* what;
    void (*build)(CPQDIF_E_Collection*);
  };
  const Case kCases[] = {
      {"start time as REAL8",
       [](CPQDIF_E_Collection* r) { AddReal8(r, tagTimeStart, 2.5); }},
      {"creation time as UNS_INTEGER4",
       [](CPQDIF_E_Collection* r) { AddUns4(r, tagTimeCreate, 2); }},
      {"name as REAL8",
       [](CPQDIF_E_Collection* r) {
         AddReal8Vector(r, tagObservationName, {1.0});
       }},
  };
  for (const Case& c : kCases) {
    ObservationTrees t;
    c.build(t.obs());
    TIMESTAMPPQDIF start, created;
    std::string name;
    EXPECT_FALSE(t.observation->GetObservationInfo(start, created, name))
        << c.what;
  }
}

// The vector is handed out only for the channel trigger method. The time is 43200 of 86400 seconds
// into day 1, hence 1.5 days.
TEST(ObservationRecord, TriggerInfoHandsOutChannelTriggerVector) {
  ObservationTrees t;
  AddUns4(t.obs(), tagTriggerMethodID, ID_TRIGGER_METH_CHANNEL);
  AddTimestamp(t.obs(), tagTimeTriggered, 1, 43200.0);
  const uint32_t indices[] = {0, 2};
  t.obs()->PutUnsInteger4Array(tagChannelTriggerIdx, indices, 2, false);
  int method = 0;
  CPQDIF_E_Vector* triggers = nullptr;
  TIMESTAMPPQDIF when;
  ASSERT_TRUE(t.observation->GetTriggerInfo(method, triggers, when));
  EXPECT_EQ(method, 1);
  ASSERT_NE(triggers, nullptr);
  EXPECT_EQ(triggers->Count(), 2);
  EXPECT_DOUBLE_EQ(TimestampToDays(when), 1.5);
}

TEST(ObservationRecord, TriggerInfoIgnoresMistypedTriggerVector) {
  ObservationTrees t;
  AddUns4(t.obs(), tagTriggerMethodID, ID_TRIGGER_METH_CHANNEL);
  AddTimestamp(t.obs(), tagTimeTriggered, 1, 0.0);
  // Two 16-bit values fill the four bytes. A caller expecting 32-bit indices would need eight, so
  // the vector is withheld, yet the query still succeeds because method and time are valid.
  AddVector(t.obs(), tagChannelTriggerIdx, ID_PHYS_TYPE_UNS_INTEGER2, 2,
            {1, 0, 2, 0});
  int method = 0;
  CPQDIF_E_Vector* triggers = nullptr;
  TIMESTAMPPQDIF when;
  EXPECT_TRUE(t.observation->GetTriggerInfo(method, triggers, when));
  EXPECT_EQ(triggers, nullptr);
}

// Removes one requirement at a time: first the time is absent, then the method has the wrong type
// while the time is present.
TEST(ObservationRecord, TriggerInfoNeedsMethodAndTime) {
  ObservationTrees t;
  AddUns4(t.obs(), tagTriggerMethodID, 3);
  int method = 0;
  CPQDIF_E_Vector* triggers = nullptr;
  TIMESTAMPPQDIF when;
  EXPECT_FALSE(t.observation->GetTriggerInfo(method, triggers, when));
  EXPECT_EQ(method, 3);  // kept although the trigger time is missing

  ObservationTrees untyped;
  // The value 3 would fit, but a signed type is refused all the same. Method then goes from 7 to
  // 0, unlike the case above, where it was read before the failure.
  AddInt4(untyped.obs(), tagTriggerMethodID, 3);
  AddTimestamp(untyped.obs(), tagTimeTriggered, 1, 0.0);
  method = 7;
  EXPECT_FALSE(untyped.observation->GetTriggerInfo(method, triggers, when));
  EXPECT_EQ(method, 0);
}

// Covers both sides of the sign boundary: 0x7FFFFFFF stays positive, while 0x80000000 becomes
// INT32_MIN. Above it the result is the value minus 2^32, so 0xFFFFFFFE gives -2.
TEST(BodyAccess, AsSigned32KeepsTheBitPattern) {
  EXPECT_EQ(AsSigned32(0), 0);
  EXPECT_EQ(AsSigned32(0x7FFFFFFFu), INT32_MAX);
  EXPECT_EQ(AsSigned32(0x80000000u), INT32_MIN);
  EXPECT_EQ(AsSigned32(0xFFFFFFFFu), -1);
  EXPECT_EQ(AsSigned32(0xFFFFFFFEu), -2);
}

// The second call must return the same pointer and leave the count at 1, or repeated queries would
// pile up empty collections. A null parent gives null, which lets a count query on a record
// without a root answer 0.
TEST(BodyAccess, GetOrAddCollectionReturnsExistingOne) {
  auto record = NewRecordWithRoot(2);
  CPQDIF_E_Collection* made = GetOrAddCollection(record->GetRoot(), tagName);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(GetOrAddCollection(record->GetRoot(), tagName), made);
  EXPECT_EQ(record->GetRoot()->GetCount(), 1);
  EXPECT_EQ(GetOrAddCollection(nullptr, tagName), nullptr);
}

}  // namespace
}  // namespace corvalt
