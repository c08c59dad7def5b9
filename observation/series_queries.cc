// Series queries of an observation other than the values: the series
// definition from the data source, and the scale, offset and physical type
// that the series instance holds.
#include "elements/collection.h"
#include "elements/element_search.h"
#include "elements/scalar.h"
#include "observation/body_access.h"
#include "observation/data_source_access.h"
#include "observation/observation_record.h"
#include "tags/tag_ids.h"

namespace corvalt {

bool CPQDIF_R_Observation::GetSeriesInfo(int channel, int series,
                                         int& quantityUnits,
                                         GUID& characteristic,
                                         GUID& valueType) {
  int defnIdx = 0;
  if (!GetChannelDefnIdx(channel, defnIdx)) return false;
  if (dataSource == nullptr) return false;
  // The definition is described whether or not the instance exists; the
  // storage method is not part of this description.
  int storageMethod = 0;
  return GetSeriesDefnInfo(*dataSource, defnIdx, series, quantityUnits,
                           valueType, characteristic, storageMethod);
}

bool CPQDIF_R_Observation::GetSeriesScaleOffset(int channel, int series,
                                                double& scale, double& offset) {
  const CPQDIF_E_Collection* instance = GetSeriesInstance(channel, series);
  if (instance == nullptr) return false;
  // Only REAL8 counts here; no defaults are written, the caller presets
  // them.
  bool result = ReadReal8(instance, tagSeriesScale, scale);
  if (HasScalar(instance, tagSeriesOffset)) {
    result = ReadReal8(instance, tagSeriesOffset, offset);
  }
  return result;
}

bool CPQDIF_R_Observation::GetSeriesPhysicalType(int channel, int series,
                                                 int& physicalType) {
  const CPQDIF_E_Collection* instance = GetSeriesInstance(channel, series);
  if (instance == nullptr) return false;
  // The last scalar or values vector in tag order gives the type; with
  // the usual children that is the values vector.
  for (int k = 0; k < instance->GetCount(); ++k) {
    CPQDIF_Element* child = instance->GetAt(k);
    if (child == nullptr) continue;
    const int type = child->GetElementType();
    if (type == kElementScalar ||
        (type == kElementVector && child->GetTag() == tagSeriesValues)) {
      physicalType = child->GetPhysicalType();
    }
  }
  return true;
}

}  // namespace corvalt
