// SettingsIndex: the channel settings of monitor settings records by the
// channel definition they are for, built once per record and shared by
// every observation over it, so that decoding series of many observations
// against one large settings record costs one walk of its settings.
#ifndef CORVALT_OBSERVATION_SETTINGS_INDEX_H_
#define CORVALT_OBSERVATION_SETTINGS_INDEX_H_

#include <unordered_map>
#include <utility>
#include <vector>

namespace corvalt {

class CPQDIF_R_General;

class SettingsIndex {
 public:
  // (definition index, setting index) pairs, sorted: each definition's
  // settings in setting order. Only settings whose definition index reads
  // are listed. Built on the first request for a record; the settings of
  // a record never change once it is loaded.
  using Entries = std::vector<std::pair<int, int>>;
  const Entries& For(CPQDIF_R_General* settings);

  // Forgets every record; the records are about to go.
  void Clear() { indexes.clear(); }

 private:
  std::unordered_map<const CPQDIF_R_General*, Entries> indexes;
};

// The entries of one record, walked anew.
SettingsIndex::Entries IndexSettings(CPQDIF_R_General* settings);

}  // namespace corvalt

#endif  // CORVALT_OBSERVATION_SETTINGS_INDEX_H_
