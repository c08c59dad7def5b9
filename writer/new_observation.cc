// The trees are built through the element model's own operations, as the
// body parser builds them, so a written and read-back tree is the tree
// built here.
#include "writer/new_observation.h"

#include <limits>

#include "base/coding.h"
#include "elements/collection.h"
#include "elements/element_factory.h"
#include "elements/scalar.h"
#include "elements/vector.h"

namespace corvalt {
namespace writer {
namespace {

using Collection = CPQDIF_E_Collection;

// The caller owns the collection until it passes it to a parent's Add with release().
std::unique_ptr<Collection> NewCollection(const GUID& tag) {
  std::unique_ptr<Collection> c(
      static_cast<Collection*>(NewElement(kElementCollection)));
  c->SetTag(tag);
  return c;
}

// The bytes must already be encoded and as wide as the type: four from PutUns4, eight from
// PutReal8, and a GUID's own bytes from PutGuid.
void PutScalar(Collection* parent, const GUID& tag, int type,
               const uint8_t* bytes) {
  auto* scalar = static_cast<CPQDIF_E_Scalar*>(NewElement(kElementScalar));
  scalar->SetTag(tag);
  scalar->SetValue(type, bytes);
  parent->Add(scalar);
}

void PutUns4(Collection* parent, const GUID& tag, uint32_t value) {
  uint8_t bytes[4];
  EncodeFixed32(bytes, value);
  PutScalar(parent, tag, ID_PHYS_TYPE_UNS_INTEGER4, bytes);
}

void PutReal8(Collection* parent, const GUID& tag, double value) {
  uint8_t bytes[8];
  EncodeDouble(bytes, value);
  PutScalar(parent, tag, ID_PHYS_TYPE_REAL8, bytes);
}

void PutGuid(Collection* parent, const GUID& tag, const GUID& value) {
  PutScalar(parent, tag, ID_PHYS_TYPE_GUID, value.bytes);
}

// A vector of `count` values of `type`, filled by put(bytes, index).
template <typename Put>
void PutVector(Collection* parent, const GUID& tag, int type, size_t count,
               int width, Put put) {
  auto* vector = static_cast<CPQDIF_E_Vector*>(NewElement(kElementVector));
  vector->SetTag(tag);
  vector->SetPhysicalType(type);
  // The bound keeps count * width within an int32_t, so at width 8 it allows 268435455 values. It
  // stands before SetCount because the cast to int relies on it. An empty series skips the fill
  // but still gets its vector.
  if (count > 0 &&
      count <= size_t(std::numeric_limits<int32_t>::max() / width) &&
      vector->SetCount(int(count))) {
    uint8_t* bytes = vector->GetData();
    for (size_t i = 0; i < count; ++i) put(bytes + i * size_t(width), i);
  }
  parent->Add(vector);
}

// True for no samples at all, so an empty scaled series is stored as INTEGER2.
bool FitsInt16(const std::vector<int32_t>& samples) {
  for (int32_t x : samples) {
    if (x < INT16_MIN || x > INT16_MAX) return false;
  }
  return true;
}

uint32_t StorageMethod(const NewSeries& s) {
  return s.scaled ? ID_SERIES_METHOD_VALUES | ID_SERIES_METHOD_SCALED
                  : ID_SERIES_METHOD_VALUES;
}

std::unique_ptr<Collection> SeriesDefinition(const NewSeries& s) {
  auto defn = NewCollection(tagOneSeriesDefn);
  PutUns4(defn.get(), tagQuantityUnitsID, uint32_t(s.quantityUnits));
  PutGuid(defn.get(), tagValueTypeID, s.valueType);
  if (s.characteristic) {
    PutGuid(defn.get(), tagQuantityCharacteristicID, *s.characteristic);
  }
  // The method follows the same `scaled` flag that PutValues branches on. The two must stay in
  // step, or a reader would apply a scale that is not there or miss one that is.
  PutUns4(defn.get(), tagStorageMethodID, StorageMethod(s));
  if (!s.valueTypeName.empty()) {
    defn->PutText(tagValueTypeName, s.valueTypeName.c_str(), false);
  }
  return defn;
}

std::unique_ptr<Collection> ChannelDefinition(const NewChannel& c) {
  auto defn = NewCollection(tagOneChannelDefn);
  defn->PutText(tagChannelName, c.name.c_str(), false);
  PutUns4(defn.get(), tagPhaseID, uint32_t(c.phase));
  PutGuid(defn.get(), tagQuantityTypeID, c.quantityType);
  PutUns4(defn.get(), tagQuantityMeasuredID, uint32_t(c.quantityMeasured));
  auto series = NewCollection(tagSeriesDefns);
  // No index links a series instance to its definition, only its place in the list. This loop and
  // the one in ChannelInstance must therefore both keep the order of c.series and skip nothing.
  for (const NewSeries& s : c.series) {
    series->Add(SeriesDefinition(s).release());
  }
  defn->Add(series.release());
  return defn;
}

void PutValues(Collection* instance, const NewSeries& s) {
  // Sharing is tested first, so a series that shares writes just the two indices, and any values,
  // samples or scale set beside them are ignored.
  if (s.sharedFrom) {
    PutUns4(instance, tagSeriesShareChannelIdx, s.sharedFrom->first);
    PutUns4(instance, tagSeriesShareSeriesIdx, s.sharedFrom->second);
    return;
  }
  if (!s.scaled) {
    PutVector(instance, tagSeriesValues, ID_PHYS_TYPE_REAL8, s.values.size(), 8,
              [&](uint8_t* p, size_t i) { EncodeDouble(p, s.values[i]); });
    return;
  }
  // Scale and offset go beside the stored integers: with scale 0.1 and offset 2, sample -32768
  // stands for -3274.8.
  PutReal8(instance, tagSeriesScale, s.scale);
  PutReal8(instance, tagSeriesOffset, s.offset);
  // One type serves the whole series, so a single sample outside -32768 to 32767 moves all of them
  // to INTEGER4. {-32768, 0, 32767} still takes two bytes each, {-40000, 1, 40000} takes four.
  if (FitsInt16(s.samples)) {
    PutVector(instance, tagSeriesValues, ID_PHYS_TYPE_INTEGER2,
              s.samples.size(), 2, [&](uint8_t* p, size_t i) {
                // FitsInt16 has passed every sample, so the narrowing loses nothing; the unsigned
                // cast keeps the two's complement bits, -32768 becoming 0x8000.
                EncodeFixed16(p, uint16_t(int16_t(s.samples[i])));
              });
  } else {
    PutVector(instance, tagSeriesValues, ID_PHYS_TYPE_INTEGER4,
              s.samples.size(), 4, [&](uint8_t* p, size_t i) {
                EncodeFixed32(p, uint32_t(s.samples[i]));
              });
  }
}

std::unique_ptr<Collection> ChannelInstance(const NewChannel& c,
                                            uint32_t definition) {
  auto instance = NewCollection(tagOneChannelInst);
  PutUns4(instance.get(), tagChannelDefnIdx, definition);
  if (c.frequency) PutReal8(instance.get(), tagChannelFrequency, *c.frequency);
  // A group that fits neither 16-bit type, below -32768 or above 65535, is left out and the
  // channel is written without one.
  if (c.groupId && *c.groupId >= INT16_MIN && *c.groupId <= UINT16_MAX) {
    // Unsigned as writers store it; a negative group as a signed one.
    uint8_t bytes[2];
    // The cast works modulo 65536, and the type chosen below tells a reader how to take the bits:
    // -1 is stored as 0xFFFF and typed as signed, 40000 keeps its value and is typed as unsigned.
    EncodeFixed16(bytes, uint16_t(*c.groupId));
    PutScalar(
        instance.get(), tagChannelGroupID,
        *c.groupId < 0 ? ID_PHYS_TYPE_INTEGER2 : ID_PHYS_TYPE_UNS_INTEGER2,
        bytes);
  }
  auto series = NewCollection(tagSeriesInstances);
  for (const NewSeries& s : c.series) {
    auto one = NewCollection(tagOneSeriesInstance);
    PutValues(one.get(), s);
    series->Add(one.release());
  }
  instance->Add(series.release());
  return instance;
}

}  // namespace

const GUID kValueLogQuantityType =
    GuidLiteral("67f6af82-f753-11cf-9d89-0080c72e70a3");
const GUID kTimeValueType = GuidLiteral("c690e862-f755-11cf-9d89-0080c72e70a3");

std::unique_ptr<CPQDIF_E_Collection> DataSourceTree(
    const NewSource& source, const std::vector<NewChannel>& channels) {
  auto root = NewCollection(tagRecDataSource);
  if (!source.name.empty()) {
    root->PutText(tagNameDS, source.name.c_str(), false);
  }
  if (source.equipment) PutGuid(root.get(), tagEquipmentID, *source.equipment);
  if (source.vendor) PutGuid(root.get(), tagVendorID, *source.vendor);
  auto defns = NewCollection(tagChannelDefns);
  // The position of a definition here is the number that a channel instance refers to it by.
  for (const NewChannel& c : channels) {
    defns->Add(ChannelDefinition(c).release());
  }
  root->Add(defns.release());
  return root;
}

std::unique_ptr<CPQDIF_E_Collection> ObservationTree(const NewObservation& o) {
  auto root = NewCollection(tagRecObservation);
  root->PutText(tagObservationName, o.name.c_str(), false);
  root->PutTimestamp(tagTimeStart, o.start, false);
  root->PutTimestamp(tagTimeCreate, o.created, false);
  // The method goes in only together with the time, so a triggerMethod set without `triggered` is
  // not written.
  if (o.triggered) {
    PutUns4(root.get(), tagTriggerMethodID, o.triggerMethod);
    root->PutTimestamp(tagTimeTriggered, *o.triggered, false);
  }
  auto channels = NewCollection(tagChannelInstances);
  for (size_t i = 0; i < o.channels.size(); ++i) {
    // The channel's position doubles as its definition index. DataSourceTree must have been given
    // the same channels in the same order, or instances would point at the wrong definitions.
    channels->Add(ChannelInstance(o.channels[i], uint32_t(i)).release());
  }
  root->Add(channels.release());
  return root;
}

}  // namespace writer
}  // namespace corvalt
