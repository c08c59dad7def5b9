// Opening a file on a library handle without trace output, and the
// messages that tell why a walk stopped.
#include "tool/pqdif_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "api/handle.h"
#include "storage/flat_file_controller.h"
#include "storage/record.h"
#include "tags/tag_ids.h"
#include "tool/container_settings.h"
#include "tool/tool_error.h"

namespace corvalt {
namespace tool {
namespace {

// Throws when the file cannot be opened for reading, with the system's
// reason; returns its size in bytes (-1 when it cannot be told).
long CheckReadable(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    throw ToolError(std::string("cannot open: ") + std::strerror(errno));
  }
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  std::fclose(f);
  return size;
}

bool HasTag(CPQDIF_R_General* record, const GUID& tag) {
  GUID actual{};
  return record != nullptr && record->GetTag(actual) && actual == tag;
}

}  // namespace

PqdifFile::PqdifFile(const std::string& path) : path_(path) {
  const long size = CheckReadable(path);
  handle_.reset(pqdif_create());
  if (handle_ == nullptr) throw std::bad_alloc();
  handle_->controller->SetPath(path.c_str());
  // The trace goes nowhere: standard output is for data.
  const int code = handle_->controller->ReadHeaders(nullptr);
  if (code != kWalkOk) {
    std::string cause = WalkFailure(code);
    if (RecordCount() == 0) {
      if (size == 0) cause = "not a PQDIF file (the file is empty)";
      throw ToolError(cause);
    }
    warning_ = cause + "; showing the " + std::to_string(RecordCount()) +
               " records listed before it";
  }
  for (int i = 0; i < RecordCount(); ++i) {
    if (HasTag(Record(i), tagRecObservation)) observations_.push_back(i);
  }
}

std::string PqdifFile::WalkFailure(int code) const {
  switch (code) {
    case kWalkNoFirstHeader:
      return "not a PQDIF file (no record signature at offset 0)";
    case kWalkNoFirstBody:
      return "not a PQDIF file (the first record's body cannot be read)";
    case kWalkTotalFileCompression:
      return "unsupported compression style " +
             CompressionStyleName(ID_COMP_STYLE_TOTALFILE) +
             " (whole-file compression)";
    case kWalkUnsupportedAlgorithm: {
      const CompressionSettings settings = ReadCompressionSettings(path_);
      return "unsupported compression algorithm " +
             (settings.present ? CompressionAlgorithmName(settings.algorithm)
                               : std::string("(unknown)")) +
             " (only ID_COMP_ALG_NONE and ID_COMP_ALG_ZLIB are read)";
    }
    default:
      break;
  }
  // The chain broke after the last listed record.
  const int broken = RecordCount();
  int32_t link = 0;
  if (broken > 0) Record(broken - 1)->GetNextPosition(link);
  const std::string at =
      "record chain broken at record " + std::to_string(broken) + ": record " +
      std::to_string(broken - 1) + " links to offset " + std::to_string(link);
  for (int i = 0; i < broken; ++i) {
    int32_t position = 0;
    Record(i)->GetPosition(position);
    if (position == link) {
      return at + ", the header of record " + std::to_string(i) + " again";
    }
  }
  return at + ", where no record header lies";
}

int PqdifFile::RecordCount() const {
  return handle_->controller->GetRecordCount();
}

CPQDIF_R_General* PqdifFile::Record(int index) const {
  return handle_->controller->GetRecord(index);
}

CPQDIF_R_General* PqdifFile::LoadRecord(int index) const {
  return handle_->controller->LoadRecord(index);
}

CPQDIF_R_Observation* PqdifFile::Observation(int number) {
  if (number < 0 || number >= ObservationCount()) {
    throw ToolError("observation index " + std::to_string(number) +
                    " out of range (the file has " +
                    std::to_string(ObservationCount()) + " observations)");
  }
  const int record = observations_[size_t(number)];
  pqdif_observation obs = pqdif_request_observation(handle_.get(), record);
  CPQDIF_R_Observation* observation = LiveObservation(handle_.get(), obs);
  if (observation == nullptr) {
    throw ToolError("observation " + std::to_string(number) + " (record " +
                    std::to_string(record) + "): body cannot be read");
  }
  return observation;
}

}  // namespace tool
}  // namespace corvalt
