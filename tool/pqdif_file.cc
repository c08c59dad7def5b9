// Opening a file through the reader without trace output.
#include "tool/pqdif_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "reader/decoded_cap.h"
#include "reader/integrity_text.h"
#include "tool/tool_error.h"

namespace corvalt {
namespace tool {
int64_t RegularFileSize(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    throw ToolError(std::string("cannot open: ") + std::strerror(errno));
  }
  // A directory opens for reading on some systems and then reads as
  // nothing, with a nonsense size.
  if (S_ISDIR(status.st_mode)) throw ToolError("is a directory");
  // Checked before fopen, since opening a pipe could block until a writer appears.
  if (!S_ISREG(status.st_mode)) throw ToolError("not a regular file");
  // stat succeeds without read permission, so a trial open is what shows that the file can be
  // read.
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    throw ToolError(std::string("cannot open: ") + std::strerror(errno));
  }
  std::fclose(f);
  return int64_t(status.st_size);
}

PqdifFile::PqdifFile(const std::string& path) : path_(path) {
  // Runs before the reader exists, so a bad path fails with its own cause; the size is needed
  // again below to recognise an empty file.
  const int64_t size = RegularFileSize(path);
  // The trace goes nowhere: standard output is for data.
  reader_ =
      reader::FileReader::Open(path, nullptr, DecodedCapFromEnvironment());
  const int code = reader_->WalkCode();
  if (code != kWalkOk) {
    std::string cause = reader::WalkFailureText(*reader_);
    // With no record listed there is nothing to show, so the failure is thrown. Otherwise it
    // becomes a warning and the file stays usable.
    if (RecordCount() == 0) {
      if (size == 0) cause = "not a PQDIF file (the file is empty)";
      throw ToolError(cause);
    }
    warning_ = cause + "; showing the " + std::to_string(RecordCount()) +
               " records listed before it";
  }
  // Taken after the walk, so a broken chain gives only the observations before the break.
  observations_ = reader_->ObservationRecords();
}

PqdifFile::~PqdifFile() = default;

int PqdifFile::RecordCount() const { return reader_->RecordCount(); }

reader::RecordInfo PqdifFile::Record(int index) const {
  reader::RecordInfo info;
  reader_->Record(index, info);
  return info;
}

const CPQDIF_E_Collection* PqdifFile::RecordBody(int index) const {
  return reader_->RecordBody(index);
}

reader::ObservationReader* PqdifFile::Observation(int number) {
  if (number < 0 || number >= ObservationCount()) {
    throw ToolError("observation index " + std::to_string(number) +
                    " out of range (the file has " +
                    std::to_string(ObservationCount()) + " observations)");
  }
  // If the observation records are 2 and 5, number 1 means record 5.
  const int record = observations_[size_t(number)];
  // Released before the new request, so two bodies are never held at once. A pointer from an
  // earlier call is therefore invalid even when this request then throws.
  requested_.reset();
  std::unique_ptr<reader::ObservationReader> observation =
      reader_->RequestObservation(record);
  if (observation == nullptr) {
    throw ToolError("observation " + std::to_string(number) + " (record " +
                    std::to_string(record) + "): body cannot be read");
  }
  requested_ = std::move(observation);
  // The file keeps ownership; callers must not delete the pointer.
  return requested_.get();
}

}  // namespace tool
}  // namespace corvalt
