// The internal reader interface: the one road from a PQDIF file to its
// records, observations and values that every front end takes (the C
// interface, the tool, the fuzz target, the benchmarks). A FileReader
// walks a file or a memory image once, with the walk's trace lines sent
// to a sink of the caller's choice (none by default), lists its records,
// hands out observations with their context, and reports how complete the
// file was as far as it was read.
#ifndef CORVALT_READER_FILE_READER_H_
#define CORVALT_READER_FILE_READER_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "observation/definition_table.h"
#include "observation/settings_index.h"
#include "reader/integrity.h"
#include "reader/observation_reader.h"
#include "reader/record_kinds.h"
#include "storage/flat_file_controller.h"
#include "tags/guid.h"

namespace corvalt {

class CPQDIF_E_Collection;
class WalkTrace;

namespace reader {

// One record as its header describes it.
struct RecordInfo {
  int index = 0;
  GUID tag{};
  int32_t headerSize = 0;
  int32_t bodySize = 0;
  int32_t position = 0;
  int32_t nextPosition = 0;
  uint32_t checksum = 0;
};

class FileReader {
 public:
  // A reader of no file: no records, nothing to request.
  FileReader();
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  // Walks the file at path (a memory image) and returns the reader over
  // what the walk listed, also when it stopped early (see WalkCode). The
  // trace lines go to `trace` when it is given. `decodedCap` caps the body
  // bytes that reading the file may decode (ReadBudget::kNoCap: none);
  // loads past it fail, and the integrity report says so. OpenMemory
  // REQUIRES: the bytes outlive the reader.
  static std::unique_ptr<FileReader> Open(
      const std::string& path, WalkTrace* trace = nullptr,
      int64_t decodedCap = ReadBudget::kNoCap);
  static std::unique_ptr<FileReader> OpenMemory(
      const void* bytes, int32_t length, WalkTrace* trace = nullptr,
      int64_t decodedCap = ReadBudget::kNoCap);

  // The walk's result code: kWalkOk when the whole chain was walked (and
  // for a reader of no file), else one of the kWalk codes.
  int WalkCode() const { return walkCode_; }
  bool Walked() const { return walkCode_ == kWalkOk; }
  const std::string& Path() const;
  // Length of the walked file or image in bytes.
  int64_t Size() const;
  // The container's compression settings as the walk read them.
  const ContainerCompression& Compression() const;

  int RecordCount() const;
  // The record's header; false (info untouched) when there is no record
  // at index.
  bool Record(int index, RecordInfo& info) const;
  // The record's body, read when it was not read before; null when there
  // is no record at index or its body cannot be read.
  const CPQDIF_E_Collection* RecordBody(int index);
  // Record indices of the observation records, in file order.
  std::vector<int> ObservationRecords() const;

  // The observation at record index with its data source and monitor
  // settings; null when there is no such record, its body cannot be read
  // or it is no observation record. REQUIRES: it is destroyed before this
  // reader.
  std::unique_ptr<ObservationReader> RequestObservation(int index);

  // How complete the file was as far as it was walked and read.
  Integrity CheckIntegrity() const;

 private:
  std::unique_ptr<CPQDIF_PC_FlatFile> controller_;
  RecordKinds kinds_;
  // The channel settings of the file's settings records, indexed once for
  // every observation.
  SettingsIndex settingsIndex_;
  DefinitionTables definitionTables_;
  int walkCode_ = kWalkOk;
};

}  // namespace reader
}  // namespace corvalt

#endif  // CORVALT_READER_FILE_READER_H_
