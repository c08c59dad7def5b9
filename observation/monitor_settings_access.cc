// Accessors of a monitor settings record's body: its validity, the
// calibration flags and the channel settings with their transducers.
#include "observation/monitor_settings_access.h"

#include <cstring>

#include "elements/collection.h"
#include "elements/element_search.h"
#include "elements/timestamp.h"
#include "elements/vector.h"
#include "observation/body_access.h"
#include "storage/record.h"
#include "tags/tag_ids.h"

namespace corvalt {

namespace {

// Written before the lookup; 0 would name a real channel definition.
constexpr int kNoDefinition = 999999999;

// Makes target a REAL8 vector holding the same values as source.
// REQUIRES: source is a REAL8 vector.
bool CopyReal8Values(const CPQDIF_E_Vector& source, CPQDIF_E_Vector& target) {
  const int count = source.Count();
  target.SetPhysicalType(ID_PHYS_TYPE_REAL8);
  if (!target.SetCount(count)) return false;
  if (count > 0) {
    std::memcpy(target.GetData(), source.Data(), size_t(count) * 8);
  }
  return true;
}

}  // namespace

CPQDIF_E_Collection* GetChannelSettings(CPQDIF_R_General& record) {
  return GetOrAddCollection(record.GetRoot(), tagChannelSettingsArray);
}

int GetChannelSettingCount(CPQDIF_R_General& record) {
  CPQDIF_E_Collection* settings = GetChannelSettings(record);
  return settings == nullptr ? 0 : settings->GetCount();
}

bool GetChannelSettingDefnIdx(CPQDIF_R_General& record, int settingIdx,
                              int& defnIdx) {
  defnIdx = kNoDefinition;
  const CPQDIF_E_Collection* setting = CollectionAt(
      GetChannelSettings(record), settingIdx, tagOneChannelSetting);
  return ReadUns4(setting, tagChannelDefnIdx, defnIdx);
}

bool GetChannelSettingTransducer(CPQDIF_R_General& record, int settingIdx,
                                 int& transformerType, double& systemSideRatio,
                                 double& monitorSideRatio,
                                 CPQDIF_E_Vector& frequencyResponse) {
  const CPQDIF_E_Collection* setting = CollectionAt(
      GetChannelSettings(record), settingIdx, tagOneChannelSetting);
  if (setting == nullptr) return false;
  // The transformer type is optional; a mistyped one is passed over.
  ReadUns4(setting, tagXDTransformerTypeID, transformerType);
  if (!ReadReal8(setting, tagXDSystemSideRatio, systemSideRatio)) return false;
  if (!ReadReal8(setting, tagXDMonitorSideRatio, monitorSideRatio)) {
    return false;
  }
  const CPQDIF_E_Vector* response = FindVector(setting, tagXDFrequencyResponse);
  if (response == nullptr ||
      response->GetPhysicalType() != ID_PHYS_TYPE_REAL8) {
    return false;
  }
  return CopyReal8Values(*response, frequencyResponse);
}

bool GetMonitorSettingsInfo(CPQDIF_R_General& record, TIMESTAMPPQDIF& effective,
                            TIMESTAMPPQDIF& installed, TIMESTAMPPQDIF& removed,
                            bool& useCalibration, bool& useTransducer) {
  effective = TIMESTAMPPQDIF{};
  installed = TIMESTAMPPQDIF{};
  removed = TIMESTAMPPQDIF{};
  useCalibration = false;
  useTransducer = false;
  const CPQDIF_E_Collection* root = record.GetRoot();
  if (!ReadTimestamp(root, tagEffective, effective)) return false;
  // Installation and removal times are informative; a mistyped one is
  // passed over.
  ReadTimestamp(root, tagTimeInstalled, installed);
  ReadTimestamp(root, tagTimeRemoved, removed);
  return ReadBoolean4(root, tagUseCalibration, useCalibration) &&
         ReadBoolean4(root, tagUseTransducer, useTransducer);
}

}  // namespace corvalt
