// The record kinds list of an opened file and the context lookup on it.
#include "reader/record_kinds.h"

#include <algorithm>

#include "storage/flat_file_controller.h"
#include "storage/record.h"
#include "tags/tag_ids.h"

namespace corvalt {

namespace {

// Scans a file's record tags once into two ascending index lists, then answers lookups by binary
// search. FindContext refreshes the lists itself; the other lookups use them as they stand, so
// ListFor must have run first. Refused settings loads are remembered in tryInstead_, which runs
// parallel to monitorSettings_ and lets later walks skip them.
int NearestBefore(const std::vector<int>& indices, int before) {
  auto at = std::lower_bound(indices.begin(), indices.end(), before);
  return at == indices.begin() ? -1 : *(at - 1);
}

}  // namespace

void RecordKinds::ListFor(CPQDIF_PC_FlatFile* controller) {
  const int count = controller->GetRecordCount();
  // The count is compared too, so a controller whose number of records has changed is listed
  // again.
  if (controller == listedFor_ && count == records_) return;
  Clear();
  for (int i = 0; i < count; ++i) {
    CPQDIF_R_General* record = controller->GetRecord(i);
    GUID tag{};
    if (record == nullptr || !record->GetTag(tag)) continue;
    if (tag == tagRecDataSource) dataSources_.push_back(i);
    if (tag == tagRecMonitorSettings) monitorSettings_.push_back(i);
  }
  tryInstead_.resize(monitorSettings_.size());
  for (size_t p = 0; p < tryInstead_.size(); ++p) tryInstead_[p] = int(p);
  listedFor_ = controller;
  records_ = count;
}

void RecordKinds::Clear() {
  listedFor_ = nullptr;
  records_ = -1;
  dataSources_.clear();
  monitorSettings_.clear();
  tryInstead_.clear();
}

// If positions 2 and 1 were refused, tryInstead_ is {0, 0, 1}: Untried(2) steps 2, 1, 0, returns 0
// and makes entry 2 point straight to 0. A position of -1 comes back unchanged, without indexing.
int RecordKinds::Untried(int position) {
  int found = position;
  while (found >= 0 && tryInstead_[size_t(found)] != found) {
    found = tryInstead_[size_t(found)];
  }
  // Every position on the way now leads straight to the one found.
  while (position >= 0 && tryInstead_[size_t(position)] != position) {
    const int next = tryInstead_[size_t(position)];
    tryInstead_[size_t(position)] = found;
    position = next;
  }
  return found;
}

CPQDIF_R_General* RecordKinds::LoadSettingsBetween(
    CPQDIF_PC_FlatFile* controller, int after, int before) {
  // A position in the list, not a record index: with settings at records 1, 4 and 7 and before =
  // 7, it is 1 (record 4). It is -1 when none lies before.
  const int nearest = int(std::lower_bound(monitorSettings_.begin(),
                                           monitorSettings_.end(), before) -
                          monitorSettings_.begin()) -
                      1;
  for (int p = Untried(nearest); p >= 0 && monitorSettings_[size_t(p)] > after;
       p = Untried(p - 1)) {
    const int i = monitorSettings_[size_t(p)];
    if (CPQDIF_R_General* settings = controller->LoadRecord(i)) return settings;
    // A refused load stays refused; any other failed load is asked again.
    if (controller->LoadRefused(i)) tryInstead_[size_t(p)] = p - 1;
  }
  return nullptr;
}

int RecordKinds::DataSourceBefore(int before) const {
  return NearestBefore(dataSources_, before);
}

int RecordKinds::MonitorSettingsBefore(int before) const {
  return NearestBefore(monitorSettings_, before);
}

ObservationContext RecordKinds::FindContext(CPQDIF_PC_FlatFile* controller,
                                            int index) {
  ListFor(controller);
  ObservationContext context;
  const int source = DataSourceBefore(index);
  // Without a data source, source is -1, so every settings record before index qualifies.
  context.settings = LoadSettingsBetween(controller, source, index);
  if (source >= 0) context.dataSource = controller->LoadRecord(source);
  return context;
}

}  // namespace corvalt
