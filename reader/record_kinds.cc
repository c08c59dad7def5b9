// The record kinds list of an opened file and the context lookup on it.
#include "reader/record_kinds.h"

#include <algorithm>

#include "storage/flat_file_controller.h"
#include "storage/record.h"
#include "tags/tag_ids.h"

namespace corvalt {

namespace {

int NearestBefore(const std::vector<int>& indices, int before) {
  auto at = std::lower_bound(indices.begin(), indices.end(), before);
  return at == indices.begin() ? -1 : *(at - 1);
}

}  // namespace

void RecordKinds::ListFor(CPQDIF_PC_FlatFile* controller) {
  const int count = controller->GetRecordCount();
  if (controller == listedFor_ && count == records_) return;
  Clear();
  for (int i = 0; i < count; ++i) {
    CPQDIF_R_General* record = controller->GetRecord(i);
    GUID tag{};
    if (record == nullptr || !record->GetTag(tag)) continue;
    if (tag == tagRecDataSource) dataSources_.push_back(i);
    if (tag == tagRecMonitorSettings) monitorSettings_.push_back(i);
  }
  listedFor_ = controller;
  records_ = count;
}

void RecordKinds::Clear() {
  listedFor_ = nullptr;
  records_ = -1;
  dataSources_.clear();
  monitorSettings_.clear();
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
  for (int i = MonitorSettingsBefore(index);
       i > source && context.settings == nullptr;
       i = MonitorSettingsBefore(i)) {
    context.settings = controller->LoadRecord(i);
  }
  if (source >= 0) context.dataSource = controller->LoadRecord(source);
  return context;
}

}  // namespace corvalt
