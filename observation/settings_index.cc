// The shared index of channel settings.
#include "observation/settings_index.h"

#include <algorithm>

#include "observation/monitor_settings_access.h"

namespace corvalt {

SettingsIndex::Entries IndexSettings(CPQDIF_R_General* settings) {
  SettingsIndex::Entries entries;
  const int settingCount = GetChannelSettingCount(*settings);
  for (int k = 0; k < settingCount; ++k) {
    int settingDefn = 0;
    if (GetChannelSettingDefnIdx(*settings, k, settingDefn)) {
      entries.emplace_back(settingDefn, k);
    }
  }
  // Pairs sort by definition, then by setting: each definition's
  // settings stay in setting order.
  std::sort(entries.begin(), entries.end());
  return entries;
}

const SettingsIndex::Entries& SettingsIndex::For(CPQDIF_R_General* settings) {
  auto found = indexes.find(settings);
  if (found != indexes.end()) return found->second;
  return indexes.emplace(settings, IndexSettings(settings)).first->second;
}

}  // namespace corvalt
