// FileWriter: writes a PQDIF file record by record. The file is written
// as a temporary file beside the one asked for and renamed onto it when
// committed, so that a failed or abandoned write leaves no file behind and
// never a half-written one under the name asked for. The container comes
// first, naming the writing application, the time of writing and the
// compression of the other records' bodies (record-level zlib, or none).
#ifndef CORVALT_WRITER_FILE_WRITER_H_
#define CORVALT_WRITER_FILE_WRITER_H_

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "elements/timestamp.h"
#include "storage/record_chain_writer.h"
#include "storage/stream_processor.h"
#include "tags/guid.h"

namespace corvalt {

class CPQDIF_E_Collection;
class CPQDIF_R_General;

namespace writer {

enum class Compression { kZlib, kNone };

// The text a file's container names as its writing application.
extern const char kApplication[];

// The time now, with days counted from 1899-12-30 as writers in the field
// count them (the tool's default epoch).
TIMESTAMPPQDIF Now();

struct FileOptions {
  Compression compression = Compression::kZlib;
  std::string application = kApplication;
  TIMESTAMPPQDIF creation = Now();
};

class FileWriter {
 public:
  // Opens the temporary file and writes the container, built from
  // `container` (children kept, the settings above put over them) or
  // afresh when it is null. Null, with *error saying why, when the file
  // cannot be made.
  static std::unique_ptr<FileWriter> Create(
      const std::string& path, const FileOptions& options,
      const CPQDIF_E_Collection* container, std::string* error);
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // Appends a record of that kind holding the tree. False when it cannot
  // be written (Error() says why); the file is then abandoned.
  bool Add(const GUID& tag, std::unique_ptr<CPQDIF_E_Collection> root);
  // Ends the chain, closes the file and renames it onto the path. False
  // when any of that fails; nothing is then left behind.
  bool Commit();

  const std::string& Path() const { return path_; }
  const std::string& Error() const { return error_; }
  // Records written so far, the container included.
  int RecordCount() const { return records_; }

 private:
  FileWriter(std::string path, std::string temporary, std::FILE* file,
             Compression compression);
  bool Fail(const std::string& why);
  bool AddRecord(std::unique_ptr<CPQDIF_R_General> record,
                 CPQDIF_StreamProcessor* processor);

  std::string path_;
  std::string temporary_;
  std::FILE* file_;
  Compression compression_;
  CPQDIF_SP_Nothing plain_;
  CPQDIF_SP_ZLIB zlib_;
  RecordChainWriter chain_;
  // The record last added, which the chain writes when it knows the next.
  std::unique_ptr<CPQDIF_R_General> pending_;
  std::string error_;
  int records_ = 0;
  bool committed_ = false;
};

// The container tree a new file gets: file name, creation time, version,
// application and the compression settings, over `base`'s children when
// it is given.
std::unique_ptr<CPQDIF_E_Collection> ContainerTree(
    const std::string& fileName, const FileOptions& options,
    const CPQDIF_E_Collection* base);

}  // namespace writer
}  // namespace corvalt

#endif  // CORVALT_WRITER_FILE_WRITER_H_
