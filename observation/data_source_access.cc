// Accessors of a data source record's body: its channel definitions and
// the series definitions under them.
#include "observation/data_source_access.h"

#include "elements/collection.h"
#include "elements/element_search.h"
#include "elements/vector.h"
#include "observation/body_access.h"
#include "storage/record.h"
#include "tags/tag_ids.h"

namespace corvalt {

namespace {

constexpr GUID kZeroGuid{};

}  // namespace

CPQDIF_E_Collection* GetChannelDefns(CPQDIF_R_General& record) {
  return GetOrAddCollection(record.GetRoot(), tagChannelDefns);
}

bool GetChannelDefnInfo(CPQDIF_R_General& record, int defnIdx,
                        std::string& name, int& phaseId, GUID& quantityType,
                        int& quantityMeasured, size_t maxName) {
  name.clear();
  phaseId = 0;
  quantityType = ID_QT_WAVEFORM;
  quantityMeasured = 0;
  const CPQDIF_E_Collection* defn =
      CollectionAt(GetChannelDefns(record), defnIdx, tagOneChannelDefn);
  if (defn == nullptr) return false;
  // The name is optional and a name that cannot be read is no failure.
  const CPQDIF_E_Vector* text = FindVector(defn, tagChannelName);
  if (text != nullptr) text->GetText(name, maxName);
  // Fields are read in order and the first failure ends the reads. A
  // channel without a phase (a temperature, a status) is ID_PHASE_NONE.
  return ReadOptionalUns4(defn, tagPhaseID, phaseId) &&
         ReadOptionalGuid(defn, tagQuantityTypeID, quantityType) &&
         ReadOptionalUns4(defn, tagQuantityMeasuredID, quantityMeasured);
}

CPQDIF_E_Collection* GetSeriesDefn(CPQDIF_R_General& record, int defnIdx,
                                   int seriesIdx) {
  const CPQDIF_E_Collection* defn =
      CollectionAt(GetChannelDefns(record), defnIdx, tagOneChannelDefn);
  const CPQDIF_E_Collection* series = FindCollection(defn, tagSeriesDefns);
  return CollectionAt(series, seriesIdx, tagOneSeriesDefn);
}

bool GetSeriesDefnInfo(CPQDIF_R_General& record, int defnIdx, int seriesIdx,
                       int& quantityUnits, GUID& valueType,
                       GUID& characteristic, int& storageMethod) {
  quantityUnits = 0;
  valueType = ID_SERIES_VALUE_TYPE_VAL;
  characteristic = kZeroGuid;
  storageMethod = ID_SERIES_METHOD_VALUES;
  const CPQDIF_E_Collection* defn = GetSeriesDefn(record, defnIdx, seriesIdx);
  if (defn == nullptr) return false;
  return ReadOptionalUns4(defn, tagQuantityUnitsID, quantityUnits) &&
         ReadOptionalGuid(defn, tagValueTypeID, valueType) &&
         ReadOptionalGuid(defn, tagQuantityCharacteristicID, characteristic) &&
         ReadOptionalUns4(defn, tagStorageMethodID, storageMethod);
}

}  // namespace corvalt
