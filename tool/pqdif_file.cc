// Opening a file through the reader without trace output, and the
// messages that tell why a walk stopped.
#include "tool/pqdif_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "tags/tag_ids.h"
#include "tool/container_settings.h"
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
  if (!S_ISREG(status.st_mode)) throw ToolError("not a regular file");
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    throw ToolError(std::string("cannot open: ") + std::strerror(errno));
  }
  std::fclose(f);
  return int64_t(status.st_size);
}

PqdifFile::PqdifFile(const std::string& path) : path_(path) {
  const int64_t size = RegularFileSize(path);
  // The trace goes nowhere: standard output is for data.
  reader_ = reader::FileReader::Open(path);
  const int code = reader_->WalkCode();
  if (code != kWalkOk) {
    std::string cause = WalkFailure(code);
    if (RecordCount() == 0) {
      if (size == 0) cause = "not a PQDIF file (the file is empty)";
      throw ToolError(cause);
    }
    warning_ = cause + "; showing the " + std::to_string(RecordCount()) +
               " records listed before it";
  }
  observations_ = reader_->ObservationRecords();
}

PqdifFile::~PqdifFile() = default;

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
      const ContainerCompression& settings = reader_->Compression();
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
  const int32_t link = broken > 0 ? Record(broken - 1).nextPosition : 0;
  const std::string at =
      "record chain broken at record " + std::to_string(broken) + ": record " +
      std::to_string(broken - 1) + " links to offset " + std::to_string(link);
  for (int i = 0; i < broken; ++i) {
    if (Record(i).position == link) {
      return at + ", the header of record " + std::to_string(i) + " again";
    }
  }
  return at + ", where no record header lies";
}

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
  const int record = observations_[size_t(number)];
  std::unique_ptr<reader::ObservationReader> observation =
      reader_->RequestObservation(record);
  if (observation == nullptr) {
    throw ToolError("observation " + std::to_string(number) + " (record " +
                    std::to_string(record) + "): body cannot be read");
  }
  requested_.push_back(std::move(observation));
  return requested_.back().get();
}

}  // namespace tool
}  // namespace corvalt
