/*
 * Builds a layout in memory, opens it and requests its first observation. obs is left unset when
 * opening gives null or the file has no observations.
 */
#include "testing/opened_observation.h"

namespace corvalt {
namespace testfile {

std::unique_ptr<OpenedObservation> OpenFirstObservation(
    const FileLayout& layout) {
  auto opened = std::make_unique<OpenedObservation>();
  // Kept in the returned object so the bytes outlive the reader opened on them.
  opened->built = Build(layout);
  opened->file = reader::FileReader::OpenMemory(
      opened->built.bytes.data(), int32_t(opened->built.bytes.size()));
  if (opened->file != nullptr && !opened->file->ObservationRecords().empty()) {
    opened->obs = opened->file->RequestObservation(
        opened->file->ObservationRecords().front());
  }
  return opened;
}

}  // namespace testfile
}  // namespace corvalt
