// The observation object: record operations forwarded to the wrapped
// record, and the queries on the observation body itself (times, name,
// trigger, channel and series instances).
#include "observation/observation_record.h"

#include "elements/collection.h"
#include "elements/element_search.h"
#include "elements/timestamp.h"
#include "elements/vector.h"
#include "observation/body_access.h"
#include "observation/definition_table.h"
#include "tags/tag_ids.h"

namespace corvalt {

// Wraps one record and answers queries on its body tree. Record operations go straight to the
// inner record, so both objects show the same tag, sizes, position and modified flag. Body queries
// start at the inner root and step down by tag and position, from channel instances to a channel,
// its series instances and one series. A step that finds nothing yields null, which the next step
// turns into null, 0 or false, so callers need not check each level.
CPQDIF_R_Observation::CPQDIF_R_Observation(CPQDIF_R_General* inner)
    : inner(inner) {}

// Defined here because the header only forward-declares DefinitionTable, and the unique_ptr that
// owns one needs the complete type to delete it.
CPQDIF_R_Observation::~CPQDIF_R_Observation() = default;

// Shared tables take precedence; the observation's own table is built on first use. A pointer to
// that own table dangles once a later call rebuilds it.
const DefinitionTable* CPQDIF_R_Observation::Definitions() {
  if (dataSource == nullptr) return nullptr;
  if (definitionTables != nullptr) return &definitionTables->For(*dataSource);
  // Compares root pointers, so giving the data source another tree causes a rebuild on the next
  // call.
  if (ownDefinitions == nullptr ||
      ownDefinitions->Root() != dataSource->GetRoot()) {
    ownDefinitions = std::make_unique<DefinitionTable>(*dataSource);
  }
  return ownDefinitions.get();
}

bool CPQDIF_R_Observation::ReadHeader(CPQDIF_StreamIO* s) {
  return inner->ReadHeader(s);
}
bool CPQDIF_R_Observation::ReadBody(CPQDIF_StreamIO* s) {
  return inner->ReadBody(s);
}
bool CPQDIF_R_Observation::WriteHeader(CPQDIF_StreamIO* s) {
  return inner->WriteHeader(s);
}
bool CPQDIF_R_Observation::WriteBody(CPQDIF_StreamIO* s) {
  return inner->WriteBody(s);
}
bool CPQDIF_R_Observation::GetPosition(int32_t& p) {
  return inner->GetPosition(p);
}
bool CPQDIF_R_Observation::SetPosition(int32_t p) {
  return inner->SetPosition(p);
}
bool CPQDIF_R_Observation::GetTag(GUID& t) { return inner->GetTag(t); }
bool CPQDIF_R_Observation::SetTag(const GUID& t) { return inner->SetTag(t); }
bool CPQDIF_R_Observation::GetSizes(int32_t& headerSize, int32_t& bodySize) {
  return inner->GetSizes(headerSize, bodySize);
}
bool CPQDIF_R_Observation::SetSizes(int32_t headerSize, int32_t bodySize) {
  return inner->SetSizes(headerSize, bodySize);
}
bool CPQDIF_R_Observation::GetRecordChecksum(uint32_t& c) {
  return inner->GetRecordChecksum(c);
}
bool CPQDIF_R_Observation::SetRecordChecksum(uint32_t c) {
  return inner->SetRecordChecksum(c);
}
bool CPQDIF_R_Observation::GetNextPosition(int32_t& p) {
  return inner->GetNextPosition(p);
}
bool CPQDIF_R_Observation::SetNextPosition(int32_t p) {
  return inner->SetNextPosition(p);
}
CPQDIF_E_Collection* CPQDIF_R_Observation::GetRoot() {
  return inner->GetRoot();
}
// A new tree makes the last expansion stale: its vector may be gone.
bool CPQDIF_R_Observation::SetRoot(CPQDIF_E_Collection* c) {
  expanded = ExpandedIncrements{};
  // The facts point at series collections of the old tree. They are dropped here, since a new root
  // could be allocated at the old address and look unchanged. Transducer ratios stay, as they
  // depend on the settings tree.
  channelFacts.clear();
  factsRoot = nullptr;
  return inner->SetRoot(c);
}
bool CPQDIF_R_Observation::IsModified() { return inner->IsModified(); }
void CPQDIF_R_Observation::SetModified(bool m) { inner->SetModified(m); }

// Even as a query this can add an empty collection to the tree, which marks the record modified.
CPQDIF_E_Collection* CPQDIF_R_Observation::GetChannelInstances() {
  return GetOrAddCollection(inner->GetRoot(), tagChannelInstances);
}

// Counts children of whatever kind, so a position below the count can still give a null instance.
int CPQDIF_R_Observation::GetChannelCount() {
  CPQDIF_E_Collection* instances = GetChannelInstances();
  return instances == nullptr ? 0 : instances->GetCount();
}

CPQDIF_E_Collection* CPQDIF_R_Observation::GetChannelInstance(int channel) {
  return CollectionAt(GetChannelInstances(), channel, tagOneChannelInst);
}

// On failure defnIdx is 0, which is also a usable index, so only the return value tells the two
// apart. A stored 0xFFFFFFFF succeeds and reads as -1.
bool CPQDIF_R_Observation::GetChannelDefnIdx(int channel, int& defnIdx) {
  defnIdx = 0;
  return ReadUns4(GetChannelInstance(channel), tagChannelDefnIdx, defnIdx);
}

// Unlike the channel level, a missing series collection is not added.
int CPQDIF_R_Observation::GetSeriesCount(int channel) {
  CPQDIF_E_Collection* series =
      FindCollection(GetChannelInstance(channel), tagSeriesInstances);
  return series == nullptr ? 0 : series->GetCount();
}

CPQDIF_E_Collection* CPQDIF_R_Observation::GetSeriesInstance(int channel,
                                                             int series) {
  CPQDIF_E_Collection* instances =
      FindCollection(GetChannelInstance(channel), tagSeriesInstances);
  return CollectionAt(instances, series, tagOneSeriesInstance);
}

// A missing field leaves its zero or empty value and succeeds, while a mistyped one fails. Fields
// read before the failure stay written.
bool CPQDIF_R_Observation::GetObservationInfo(TIMESTAMPPQDIF& start,
                                              TIMESTAMPPQDIF& created,
                                              std::string& name) {
  start = TIMESTAMPPQDIF{};
  created = TIMESTAMPPQDIF{};
  name.clear();
  CPQDIF_E_Collection* root = inner->GetRoot();
  if (!ReadOptionalTimestamp(root, tagTimeStart, start)) return false;
  if (!ReadOptionalTimestamp(root, tagTimeCreate, created)) return false;
  const CPQDIF_E_Vector* text = FindVector(root, tagObservationName);
  return text == nullptr || text->GetText(name);
}

// Needs both method and trigger time. If only the time is missing, the call fails with method and
// channelTriggers already set. The vector handed out still belongs to the record's tree.
bool CPQDIF_R_Observation::GetTriggerInfo(int& method,
                                          CPQDIF_E_Vector*& channelTriggers,
                                          TIMESTAMPPQDIF& triggered) {
  method = 0;
  channelTriggers = nullptr;
  triggered = TIMESTAMPPQDIF{};
  CPQDIF_E_Collection* root = inner->GetRoot();
  if (!ReadUns4(root, tagTriggerMethodID, method)) return false;
  if (method == ID_TRIGGER_METH_CHANNEL) {
    // A trigger index vector of another type is not handed out, and does
    // not make the query fail.
    CPQDIF_E_Vector* indices = FindVector(root, tagChannelTriggerIdx);
    if (indices != nullptr &&
        indices->GetPhysicalType() == ID_PHYS_TYPE_UNS_INTEGER4) {
      channelTriggers = indices;
    }
  }
  return ReadTimestamp(root, tagTimeTriggered, triggered);
}

}  // namespace corvalt
