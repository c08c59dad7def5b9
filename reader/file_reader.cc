// Opening a file or an image through the record walk, the record list and
// the request of observations with their context.
#include "reader/file_reader.h"

#include <new>

#include "observation/factory.h"
#include "observation/observation_record.h"
#include "storage/record.h"
#include "tags/tag_ids.h"

namespace corvalt {
namespace reader {
namespace {

// Builds readers over a walked file or image and serves records and observations from the
// controller each reader owns. Both ways of opening make the controller, set its cap and then
// walk, and the walk's code is stored instead of thrown, so a walk that stopped early still yields
// a reader. Later calls reach records by index through that controller. An observation request
// holds its record, finds its context and passes on pointers into the reader, which is why
// observations must go first.
bool HasTag(CPQDIF_R_General* record, const GUID& tag) {
  GUID actual{};
  return record != nullptr && record->GetTag(actual) && actual == tag;
}

}  // namespace

// Throws when no controller could be made, so the other methods use controller_ without checking
// it.
FileReader::FileReader()
    : controller_(static_cast<CPQDIF_PC_FlatFile*>(
          CPQDIF_Factory::NewPersistController(0))) {
  if (controller_ == nullptr) throw std::bad_alloc();
}

FileReader::~FileReader() = default;

std::unique_ptr<FileReader> FileReader::Open(const std::string& path,
                                             WalkTrace* trace,
                                             int64_t decodedCap) {
  auto reader = std::make_unique<FileReader>();
  // The cap must be in place before the walk, because the container's body is decoded during the
  // walk and already counts against it.
  reader->controller_->SetDecodedCap(decodedCap);
  reader->controller_->SetPath(path.c_str());
  reader->walkCode_ = reader->controller_->WalkPath(trace);
  return reader;
}

std::unique_ptr<FileReader> FileReader::OpenMemory(const void* bytes,
                                                   int32_t length,
                                                   WalkTrace* trace,
                                                   int64_t decodedCap) {
  auto reader = std::make_unique<FileReader>();
  reader->controller_->SetDecodedCap(decodedCap);
  reader->walkCode_ = reader->controller_->WalkMemory(bytes, length, trace);
  return reader;
}

const std::string& FileReader::Path() const { return controller_->GetPath(); }

int64_t FileReader::Size() const { return controller_->MediumLength(); }

const ContainerCompression& FileReader::Compression() const {
  return controller_->Compression();
}

int FileReader::RecordCount() const { return controller_->GetRecordCount(); }

bool FileReader::Record(int index, RecordInfo& info) const {
  CPQDIF_R_General* record = controller_->GetRecord(index);
  // Returns before the first write to info, which keeps the caller's values intact for an index
  // outside the list.
  if (record == nullptr) return false;
  const RecordHeader& header = record->Header();
  info.index = index;
  record->GetTag(info.tag);
  record->GetSizes(info.headerSize, info.bodySize);
  record->GetPosition(info.position);
  record->GetNextPosition(info.nextPosition);
  info.checksum = header.checksum;
  return true;
}

const CPQDIF_E_Collection* FileReader::RecordBody(int index) {
  CPQDIF_R_General* record = controller_->LoadRecord(index);
  return record != nullptr ? record->GetRoot() : nullptr;
}

std::vector<int> FileReader::ObservationRecords() const {
  std::vector<int> observations;
  for (int i = 0; i < RecordCount(); ++i) {
    // Goes by the tag alone through GetRecord, not LoadRecord, so listing the observations
    // requests no bodies.
    if (HasTag(controller_->GetRecord(i), tagRecObservation)) {
      observations.push_back(i);
    }
  }
  return observations;
}

std::unique_ptr<ObservationReader> FileReader::RequestObservation(int index) {
  CPQDIF_R_General* record = controller_->HoldRecord(index);
  if (record == nullptr) return nullptr;
  // Only observation records are handed out, so that every object handed
  // out reads as one.
  if (!HasTag(record, tagRecObservation)) {
    // No ObservationReader exists yet to end the hold, so this path has to release it by hand.
    controller_->ReleaseRecord(index);
    return nullptr;
  }
  // Held from here on: the reader made below ends the hold, and so does
  // this guard when making it throws.
  std::unique_ptr<ObservationReader> reader(
      new ObservationReader(index, nullptr, controller_.get()));
  const ObservationContext context =
      kinds_.FindContext(controller_.get(), index);
  reader->observation_.reset(CPQDIF_Factory::NewObservation(
      record, context.dataSource, context.settings));
  // Budget, settings index and definition tables belong to the file and are shared by its
  // observations through pointers: what one observation expands counts against the same allowance
  // as the next.
  reader->observation_->SetReadBudget(&controller_->Budget(), index);
  reader->observation_->SetSettingsIndex(&settingsIndex_);
  reader->observation_->SetDefinitionTables(&definitionTables_);
  return reader;
}

Integrity FileReader::CheckIntegrity() const {
  // Gathered afresh on each call, so a report taken earlier does not show losses from bodies read
  // since.
  return IntegrityOf(*controller_, walkCode_);
}

}  // namespace reader
}  // namespace corvalt
