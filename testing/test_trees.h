// Test support: builds the element trees of observation, data source and
// monitor settings bodies in memory, element by element, so tests of the
// observation model need no file.
#ifndef CORVALT_TESTING_TEST_TREES_H_
#define CORVALT_TESTING_TEST_TREES_H_

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "base/coding.h"
#include "elements/collection.h"
#include "elements/element_search.h"
#include "elements/scalar.h"
#include "elements/timestamp.h"
#include "elements/vector.h"
#include "observation/factory.h"
#include "observation/observation_record.h"
#include "tags/tag_ids.h"

namespace corvalt {
namespace test_trees {

// Builds element trees by hand and sets up an observation object over them. The low-level helpers
// encode a value to bytes, make a tagged element and add it to its parent; the ones for channels,
// series and settings combine these into the nesting a record body has. ObservationTrees supplies
// the empty roots to fill, and GetData decodes a series from the result. The position of a
// definition among its siblings is its index, so the order of calls matters.
inline CPQDIF_E_Collection* AddCollection(CPQDIF_E_Collection* parent,
                                          const GUID& tag) {
  auto* child = new CPQDIF_E_Collection;
  child->SetTag(tag);
  parent->Add(child);
  return child;
}

// A collection child with the tag, made when absent.
inline CPQDIF_E_Collection* Child(CPQDIF_E_Collection* parent,
                                  const GUID& tag) {
  // Reusing what is there lets repeated calls gather siblings under one array collection instead
  // of starting a new array each time.
  CPQDIF_E_Collection* found = FindCollection(parent, tag);
  return found != nullptr ? found : AddCollection(parent, tag);
}

// Expects bytes already in stored form and long enough for the type; the typed helpers below size
// their buffers to match. Tag and value are set before Add, so the parent receives a finished
// element.
inline CPQDIF_E_Scalar* AddScalar(CPQDIF_E_Collection* parent, const GUID& tag,
                                  int type, const uint8_t* bytes) {
  auto* scalar = new CPQDIF_E_Scalar;
  scalar->SetTag(tag);
  scalar->SetValue(type, bytes);
  parent->Add(scalar);
  return scalar;
}

inline void AddUns4(CPQDIF_E_Collection* parent, const GUID& tag,
                    uint32_t value) {
  uint8_t bytes[4];
  EncodeFixed32(bytes, value);
  AddScalar(parent, tag, ID_PHYS_TYPE_UNS_INTEGER4, bytes);
}

inline void AddInt4(CPQDIF_E_Collection* parent, const GUID& tag,
                    int32_t value) {
  uint8_t bytes[4];
  EncodeSigned32(bytes, value);
  AddScalar(parent, tag, ID_PHYS_TYPE_INTEGER4, bytes);
}

inline void AddInt2(CPQDIF_E_Collection* parent, const GUID& tag,
                    int16_t value) {
  uint8_t bytes[2];
  // The cast keeps the bit pattern, so -1 is encoded as 0xFFFF; the INTEGER2 type is what marks it
  // as signed.
  EncodeFixed16(bytes, uint16_t(value));
  AddScalar(parent, tag, ID_PHYS_TYPE_INTEGER2, bytes);
}

inline void AddUns2(CPQDIF_E_Collection* parent, const GUID& tag,
                    uint16_t value) {
  uint8_t bytes[2];
  EncodeFixed16(bytes, value);
  AddScalar(parent, tag, ID_PHYS_TYPE_UNS_INTEGER2, bytes);
}

inline void AddReal8(CPQDIF_E_Collection* parent, const GUID& tag,
                     double value) {
  uint8_t bytes[8];
  EncodeDouble(bytes, value);
  AddScalar(parent, tag, ID_PHYS_TYPE_REAL8, bytes);
}

inline void AddReal4(CPQDIF_E_Collection* parent, const GUID& tag,
                     float value) {
  uint8_t bytes[4];
  EncodeFloat(bytes, value);
  AddScalar(parent, tag, ID_PHYS_TYPE_REAL4, bytes);
}

inline void AddBool4(CPQDIF_E_Collection* parent, const GUID& tag, bool value) {
  uint8_t bytes[4];
  // A BOOLEAN4 takes four bytes, so the flag is widened to a 32-bit 1 or 0.
  EncodeFixed32(bytes, value ? 1 : 0);
  AddScalar(parent, tag, ID_PHYS_TYPE_BOOLEAN4, bytes);
}

inline void AddGuid(CPQDIF_E_Collection* parent, const GUID& tag,
                    const GUID& value) {
  // A GUID is handed over byte for byte, with no encoding step.
  AddScalar(parent, tag, ID_PHYS_TYPE_GUID, value.bytes);
}

inline void AddTimestamp(CPQDIF_E_Collection* parent, const GUID& tag,
                         uint32_t day, double seconds) {
  // Day and seconds are encoded together into one buffer, since the timestamp is a single scalar,
  // not two.
  uint8_t bytes[kTimestampSize];
  EncodeTimestamp(bytes, TIMESTAMPPQDIF{day, seconds});
  AddScalar(parent, tag, ID_PHYS_TYPE_TIMESTAMPPQDIF, bytes);
}

// A vector of count values of the physical type, laid out in bytes.
inline CPQDIF_E_Vector* AddVector(CPQDIF_E_Collection* parent, const GUID& tag,
                                  int type, int count,
                                  const std::vector<uint8_t>& bytes) {
  auto* vector = new CPQDIF_E_Vector;
  vector->SetTag(tag);
  vector->SetPhysicalType(type);
  // Type and count together give the size of the data, so both are set before GetData is asked for
  // the place to write to. The caller must pass as many bytes as count values of the type take up.
  vector->SetCount(count);
  // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
  if (!bytes.empty())
    std::memcpy(vector->GetData(), bytes.data(), bytes.size());
  parent->Add(vector);
  return vector;
}

inline CPQDIF_E_Vector* AddReal8Vector(CPQDIF_E_Collection* parent,
                                       const GUID& tag,
                                       const std::vector<double>& values) {
  // Value k starts at byte 8 * k, so two values make 16 bytes with the second at offset 8.
  std::vector<uint8_t> bytes(values.size() * 8);
  for (size_t k = 0; k < values.size(); ++k) {
    EncodeDouble(&bytes[k * 8], values[k]);
  }
  return AddVector(parent, tag, ID_PHYS_TYPE_REAL8, int(values.size()), bytes);
}

inline CPQDIF_E_Vector* AddInt2Vector(CPQDIF_E_Collection* parent,
                                      const GUID& tag,
                                      const std::vector<int16_t>& values) {
  std::vector<uint8_t> bytes(values.size() * 2);
  for (size_t k = 0; k < values.size(); ++k) {
    // Negative values go in as two's complement: -200 becomes 0xFF38.
    EncodeFixed16(&bytes[k * 2], uint16_t(values[k]));
  }
  return AddVector(parent, tag, ID_PHYS_TYPE_INTEGER2, int(values.size()),
                   bytes);
}

inline CPQDIF_E_Vector* AddText(CPQDIF_E_Collection* parent, const GUID& tag,
                                const char* text) {
  auto* vector = new CPQDIF_E_Vector;
  vector->SetTag(tag);
  vector->SetPhysicalType(ID_PHYS_TYPE_CHAR1);
  // No count is set here, unlike in AddVector; the text itself is all that SetText is given.
  vector->SetText(text);
  parent->Add(vector);
  return vector;
}

// ---- Data source -------------------------------------------------------

// A channel definition with a name and, unless phase is negative, a phase.
inline CPQDIF_E_Collection* AddChannelDefn(CPQDIF_E_Collection* dataSource,
                                           const char* name, int phase = 1) {
  // The first call makes the array and later ones add to it, so the third definition added has
  // index 2. That index is what AddChannelInstance and AddChannelSetting take as defnIdx.
  CPQDIF_E_Collection* defn =
      AddCollection(Child(dataSource, tagChannelDefns), tagOneChannelDefn);
  // A null name leaves the element out, giving a definition without a name; an empty string still
  // adds one.
  if (name != nullptr) AddText(defn, tagChannelName, name);
  if (phase >= 0) AddUns4(defn, tagPhaseID, uint32_t(phase));
  return defn;
}

// A series definition with a storage method unless method is negative.
inline CPQDIF_E_Collection* AddSeriesDefn(CPQDIF_E_Collection* channelDefn,
                                          int method = -1) {
  CPQDIF_E_Collection* defn =
      AddCollection(Child(channelDefn, tagSeriesDefns), tagOneSeriesDefn);
  // Zero is written like other methods; a negative number is the way to leave the element out.
  if (method >= 0) AddUns4(defn, tagStorageMethodID, uint32_t(method));
  return defn;
}

// ---- Observation ----------------------------------------------------------

inline CPQDIF_E_Collection* AddChannelInstance(CPQDIF_E_Collection* obs,
                                               uint32_t defnIdx) {
  CPQDIF_E_Collection* instance =
      AddCollection(Child(obs, tagChannelInstances), tagOneChannelInst);
  // The index is written unchecked, so a test can name a definition that does not exist or add it
  // later.
  AddUns4(instance, tagChannelDefnIdx, defnIdx);
  return instance;
}

inline CPQDIF_E_Collection* AddSeriesInstance(CPQDIF_E_Collection* channel) {
  return AddCollection(Child(channel, tagSeriesInstances),
                       tagOneSeriesInstance);
}

// ---- Monitor settings -----------------------------------------------------

inline void AddSettingsHeader(CPQDIF_E_Collection* settings,
                              bool useCalibration, bool useTransducer) {
  // The effective date is fixed at the start of day 40000; the two flags are what a test varies.
  AddTimestamp(settings, tagEffective, 40000, 0.0);
  AddBool4(settings, tagUseCalibration, useCalibration);
  AddBool4(settings, tagUseTransducer, useTransducer);
}

inline CPQDIF_E_Collection* AddChannelSetting(CPQDIF_E_Collection* settings,
                                              uint32_t defnIdx,
                                              double systemSide,
                                              double monitorSide,
                                              bool withResponse = true) {
  CPQDIF_E_Collection* setting = AddCollection(
      Child(settings, tagChannelSettingsArray), tagOneChannelSetting);
  // Settings are tied to a channel by this index, not by their position, so several may name the
  // same definition.
  AddUns4(setting, tagChannelDefnIdx, defnIdx);
  AddReal8(setting, tagXDSystemSideRatio, systemSide);
  AddReal8(setting, tagXDMonitorSideRatio, monitorSide);
  if (withResponse) {
    // A flat response of two equal values. Passing false leaves the element out, for tests of
    // settings that lack it.
    AddReal8Vector(setting, tagXDFrequencyResponse, {1.0, 1.0});
  }
  return setting;
}

// ---- Records --------------------------------------------------------------

// A record of a kind (2 data source, 3 monitor settings, 4 observation)
// with an empty root collection.
inline std::unique_ptr<CPQDIF_R_General> NewRecordWithRoot(int kind) {
  std::unique_ptr<CPQDIF_R_General> record(CPQDIF_Factory::NewRecord(kind));
  auto* root = new CPQDIF_E_Collection;
  GUID tag{};
  // The root takes its tag from the record, so the two agree for each kind without a table here.
  record->GetTag(tag);
  root->SetTag(tag);
  record->SetRoot(root);
  return record;
}

// The three records of one observation and the object over them; links
// are made only for the records asked for.
struct ObservationTrees {
  // All three records are made whatever the flags say, so ds() and ms() can be filled even when
  // the observation is not linked to them.
  explicit ObservationTrees(bool withDataSource = true,
                            bool withSettings = false)
      : observationRecord(NewRecordWithRoot(4)),
        dataSourceRecord(NewRecordWithRoot(2)),
        settingsRecord(NewRecordWithRoot(3)),
        observation(CPQDIF_Factory::NewObservation(
            observationRecord.get(),
            withDataSource ? dataSourceRecord.get() : nullptr,
            withSettings ? settingsRecord.get() : nullptr)) {}

  CPQDIF_E_Collection* obs() { return observationRecord->GetRoot(); }
  CPQDIF_E_Collection* ds() { return dataSourceRecord->GetRoot(); }
  CPQDIF_E_Collection* ms() { return settingsRecord->GetRoot(); }

  // The order of these members matters. The records are built before the observation, which is
  // given their raw pointers, and are destroyed after it.
  std::unique_ptr<CPQDIF_R_General> observationRecord;
  std::unique_ptr<CPQDIF_R_General> dataSourceRecord;
  std::unique_ptr<CPQDIF_R_General> settingsRecord;
  std::unique_ptr<CPQDIF_R_Observation> observation;
};

// ---- Decoding -------------------------------------------------------------

// Written into counts before a decode, to tell whether it wrote one.
constexpr int kUntouched = -12345;

// ok follows from the returned pointer, not from the count. After a failure values is empty, while
// count still holds what the call left there.
struct Decoded {
  bool ok;
  int count;
  std::vector<double> values;
};

inline Decoded GetData(CPQDIF_R_Observation& observation, int channel,
                       int series) {
  // Preset so that a call that leaves the count alone returns -12345, which a test can tell from a
  // written 0.
  int count = kUntouched;
  double* array = observation.GetSeriesData(channel, series, count);
  Decoded d{array != nullptr, count, {}};
  // The values are copied out before the array is freed, and count is used as a length just when
  // there is an array.
  if (array != nullptr) d.values.assign(array, array + count);
  FreeDoubleArray(array);
  return d;
}

// Channel definition 0 (phase 1) with one series definition of the storage
// method, and channel instance 0 with one series instance, returned.
inline CPQDIF_E_Collection* OneSeries(ObservationTrees& t, int method) {
  // Meant for fresh trees. A second call would add definition 1, while the new instance would
  // still name definition 0.
  AddSeriesDefn(AddChannelDefn(t.ds(), "Va"), method);
  return AddSeriesInstance(AddChannelInstance(t.obs(), 0));
}

// A series instance with the values [100, -200] as INTEGER2, scale 0.5
// and offset 1.0.
inline void PlainWithScale(CPQDIF_E_Collection* s) {
  AddReal8(s, tagSeriesScale, 0.5);
  AddReal8(s, tagSeriesOffset, 1.0);
  // The values are two-byte integers while scale and offset are REAL8, so a fractional scale such
  // as 0.5 is kept exactly.
  AddInt2Vector(s, tagSeriesValues, {100, -200});
}

}  // namespace test_trees
}  // namespace corvalt

#endif  // CORVALT_TESTING_TEST_TREES_H_
