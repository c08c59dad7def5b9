// Channel queries of an observation: the definition a channel instance
// names in the data source, and the frequency and group the instance
// itself holds.
#include "elements/collection.h"
#include "elements/element_search.h"
#include "elements/scalar.h"
#include "observation/definition_table.h"
#include "observation/observation_record.h"
#include "tags/tag_ids.h"

namespace corvalt {

bool CPQDIF_R_Observation::GetChannelInfo(int channel, std::string& name,
                                          int& phaseId, GUID& quantityType,
                                          int& quantityMeasured,
                                          size_t maxName) {
  // A local index, so nothing is written before the definition is read.
  int defnIdx = 0;
  if (!GetChannelDefnIdx(channel, defnIdx)) return false;
  if (dataSource == nullptr) return false;
  return Definitions()->ChannelInfo(defnIdx, name, phaseId, quantityType,
                                    quantityMeasured, maxName);
}

bool CPQDIF_R_Observation::GetChannelFrequency(int channel, double& frequency) {
  const CPQDIF_E_Scalar* scalar =
      FindScalar(GetChannelInstance(channel), tagChannelFrequency);
  if (scalar == nullptr) return false;
  double value = 0.0;
  if (!scalar->GetReal8(value)) value = 0.0;
  frequency = value;
  return true;
}

bool CPQDIF_R_Observation::GetChannelGroupId(int channel, int& groupId) {
  const CPQDIF_E_Scalar* scalar =
      FindScalar(GetChannelInstance(channel), tagChannelGroupID);
  if (scalar == nullptr) return false;
  int16_t signedGroup = 0;
  uint16_t unsignedGroup = 0;
  if (scalar->GetInteger2(signedGroup)) {
    groupId = signedGroup;
  } else if (scalar->GetUnsInteger2(unsignedGroup)) {
    groupId = unsignedGroup;
  } else {
    groupId = 0;
  }
  return true;
}

}  // namespace corvalt
