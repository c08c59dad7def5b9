// The definitions are read in the order and with the defaults of the
// observation layer's accessors, over the body alone: nothing is added to
// the tree.
#include "model/data_source.h"

#include "elements/collection.h"
#include "elements/element_search.h"
#include "elements/scalar.h"
#include "elements/vector.h"
#include "observation/body_access.h"
#include "tags/tag_ids.h"

namespace corvalt {
namespace model {
namespace {

// Copies a data source body out of its element tree into plain structs, going down from the record
// to its channel definitions and from each of those to its series definitions. A full read visits
// every definition, while the two lookups by position go straight to one and use the same helpers,
// so both routes give the same values. No state is kept between calls. A field that cannot be read
// shows up as a cleared flag, an empty text or a default, and the walk goes on with the next
// definition.
std::string TextOf(const CPQDIF_E_Collection* parent, const GUID& tag) {
  std::string text;
  const CPQDIF_E_Vector* vector = FindVector(parent, tag);
  // Absent and unreadable texts both come back empty; clearing keeps out whatever a failed GetText
  // may have left behind.
  if (vector == nullptr || !vector->GetText(text)) text.clear();
  return text;
}

StoredQuantity NominalOf(const CPQDIF_E_Collection* definition) {
  return QuantityOf(FindScalar(definition, tagSeriesNominalQuantity));
}

SeriesDefinitionModel ReadSeriesDefinition(const CPQDIF_E_Collection* defn,
                                           int index) {
  SeriesDefinitionModel s;
  s.index = index;
  s.valueType = ID_SERIES_VALUE_TYPE_VAL;
  int32_t units = 0;
  int32_t method = 1;
  // The chain stops at the first field that fails, so order matters: a characteristic of the wrong
  // type leaves the method at 1, while the units already read are kept.
  s.read =
      ReadOptionalUns4(defn, tagQuantityUnitsID, units) &&
      ReadOptionalGuid(defn, tagValueTypeID, s.valueType) &&
      ReadOptionalGuid(defn, tagQuantityCharacteristicID, s.characteristic) &&
      ReadOptionalUns4(defn, tagStorageMethodID, method);
  s.units = units;
  s.storageMethod = method;
  s.valueTypeName = TextOf(defn, tagValueTypeName);
  s.nominal = NominalOf(defn);
  return s;
}

ChannelDefinition ReadChannelDefinition(const CPQDIF_E_Collection* defn,
                                        int index) {
  ChannelDefinition c;
  c.index = index;
  c.quantityType = ID_QT_WAVEFORM;
  c.name = TextOf(defn, tagChannelName);
  int32_t phase = 0;
  int32_t measured = 0;
  // The phase is the one required field here. The name is read before it, so a definition without
  // a phase can still be named.
  c.read = ReadUns4(defn, tagPhaseID, phase);
  if (c.read) {
    c.phase = phase;
    c.read = ReadOptionalGuid(defn, tagQuantityTypeID, c.quantityType) &&
             ReadOptionalUns4(defn, tagQuantityMeasuredID, measured);
    c.quantityMeasured = measured;
  }
  // Runs whatever c.read says: a definition that does not read still lists its series.
  const int series = ListCount(defn, tagSeriesDefns);
  for (int s = 0; s < series; ++s) {
    const CPQDIF_E_Collection* item =
        ListItem(defn, tagSeriesDefns, tagOneSeriesDefn, s);
    // A skipped item still uses up its number. With item 1 of three missing, the vector holds
    // indices 0 and 2, so match on index and not on the position in the vector.
    if (item == nullptr) continue;
    c.series.push_back(ReadSeriesDefinition(item, s));
  }
  return c;
}

}  // namespace

DataSource ReadDataSource(const CPQDIF_E_Collection* root) {
  DataSource source;
  if (root == nullptr) return source;
  source.present = true;
  source.name = TextOf(root, tagNameDS);
  source.hasVendor = ReadGuid(root, tagVendorID, source.vendor);
  source.hasEquipment = ReadGuid(root, tagEquipmentID, source.equipment);
  source.hasType = ReadGuid(root, tagDataSourceTypeID, source.type);
  const int channels = ListCount(root, tagChannelDefns);
  for (int c = 0; c < channels; ++c) {
    const CPQDIF_E_Collection* defn =
        ListItem(root, tagChannelDefns, tagOneChannelDefn, c);
    if (defn == nullptr) continue;
    source.channels.push_back(ReadChannelDefinition(defn, c));
  }
  return source;
}

bool ReadChannelDefinitionAt(const CPQDIF_E_Collection* root, int index,
                             ChannelDefinition* out) {
  const CPQDIF_E_Collection* defn =
      ListItem(root, tagChannelDefns, tagOneChannelDefn, index);
  // *out is left as it was when the definition does not exist.
  if (defn == nullptr) return false;
  *out = ReadChannelDefinition(defn, index);
  return true;
}

StoredQuantity SeriesNominal(const CPQDIF_E_Collection* root, int definition,
                             int series) {
  // A null from the inner lookup goes straight on to the outer one and to NominalOf, so these must
  // keep accepting a null parent.
  return NominalOf(
      ListItem(ListItem(root, tagChannelDefns, tagOneChannelDefn, definition),
               tagSeriesDefns, tagOneSeriesDefn, series));
}

}  // namespace model
}  // namespace corvalt
