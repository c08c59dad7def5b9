// A PQDIF file opened for the tool through the reader interface, walked
// without trace output so that standard output carries data only, and the
// observations requested on it.
#ifndef CORVALT_TOOL_PQDIF_FILE_H_
#define CORVALT_TOOL_PQDIF_FILE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "reader/file_reader.h"
#include "reader/observation_reader.h"

namespace corvalt {

class CPQDIF_E_Collection;

namespace tool {

// The size of the file at path in bytes. Throws ToolError naming the cause
// when it cannot be opened for reading or is no regular file (a directory,
// a device, a pipe).
int64_t RegularFileSize(const std::string& path);

class PqdifFile {
 public:
  // Opens path and walks its record chain. Throws ToolError naming the
  // cause when no record could be listed (cannot open, not a PQDIF file,
  // unsupported compression); a chain that breaks later leaves the records
  // listed before the break and a Warning().
  explicit PqdifFile(const std::string& path);
  PqdifFile(const PqdifFile&) = delete;
  PqdifFile& operator=(const PqdifFile&) = delete;
  ~PqdifFile();

  const std::string& Path() const { return path_; }
  // Empty when the whole chain was walked; otherwise why it stopped.
  const std::string& Warning() const { return warning_; }

  // The reader the file is read through.
  reader::FileReader& Reader() { return *reader_; }
  const reader::FileReader& Reader() const { return *reader_; }

  int RecordCount() const;
  // The record's header; the index must be below RecordCount().
  reader::RecordInfo Record(int index) const;
  // The record's body; null when it cannot be read.
  const CPQDIF_E_Collection* RecordBody(int index) const;

  // Record indices of the observation records, in file order; an
  // observation number counts positions in this list.
  const std::vector<int>& ObservationRecords() const { return observations_; }
  int ObservationCount() const { return int(observations_.size()); }

  // The observation with that number, as pqdif_request_observation gives
  // it (linked to its data source and monitor settings); it lives until
  // the next call, which releases it (with its body) first, so that a
  // command holds one observation at a time. Throws ToolError when the number
  // is out of range or the body cannot be read.
  reader::ObservationReader* Observation(int number);
  // Lets the observation requested last go, with its body, as the next
  // call of Observation would.
  void ReleaseObservation() { requested_.reset(); }

 private:
  std::string path_;
  std::string warning_;
  std::unique_ptr<reader::FileReader> reader_;
  std::vector<int> observations_;
  // Declared after the reader, so that they go before its records.
  std::unique_ptr<reader::ObservationReader> requested_;
};

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_PQDIF_FILE_H_
