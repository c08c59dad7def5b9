// CPQDIF_PC_FlatFile: the persist controller over a file on disk: the
// record walk that opens it and the loading of bodies on demand.
#ifndef CORVALT_STORAGE_FLAT_FILE_CONTROLLER_H_
#define CORVALT_STORAGE_FLAT_FILE_CONTROLLER_H_

#include <cstdio>
#include <string>

#include "storage/persist_controller.h"

namespace corvalt {

class CPQDIF_StreamIO;
class CPQDIF_StreamProcessor;

// Result codes of ReadHeaders.
constexpr int kWalkOk = 0;
constexpr int kWalkNoFirstHeader = -1;
constexpr int kWalkNoFirstBody = -2;
constexpr int kWalkTotalFileCompression = -3;
constexpr int kWalkUnsupportedAlgorithm = -4;
constexpr int kWalkNoNextLink = -5;
constexpr int kWalkBrokenChain = -6;

class CPQDIF_PC_FlatFile : public CPQDIF_PersistController {
 public:
  CPQDIF_PC_FlatFile() = default;
  ~CPQDIF_PC_FlatFile() override;

  CPQDIF_R_General* LoadRecord(int index) override;

  void SetPath(const char* path);
  const std::string& GetPath() const { return path; }

  // Walks the file's record chain; 0 or one of the kWalk codes. Prints
  // the walk's trace lines to `trace` (stdout for the C interface; null
  // prints nothing).
  int ReadHeaders(std::FILE* trace = stdout);

  // Walks a memory image instead of the file at path (the same walk; the
  // image must outlive the controller's reads).
  int ReadHeadersFromMemory(const void* bytes, int32_t length,
                            std::FILE* trace = stdout);

 private:
  // Drops the records, stream and processors of an earlier walk and takes
  // newStream with fresh pass-through processors.
  void StartOver(CPQDIF_StreamIO* newStream);
  // From the first record's header to the end of the chain, on the stream
  // set up by ReadHeaders or ReadHeadersFromMemory.
  int Walk(std::FILE* trace);
  int ReadFirstRecord(std::FILE* trace);
  int FollowChain();
  // Appends a record to the list; the list owns it from then on.
  void List(CPQDIF_R_General* record);
  // Takes the stored bytes that reading the record's body would take from
  // the body budget; false (nothing taken) when the budget lacks them.
  bool TakeBodyBytes(CPQDIF_R_General* record);

  std::string path;
  CPQDIF_StreamIO* stream = nullptr;
  CPQDIF_StreamProcessor* headerProcessor = nullptr;
  CPQDIF_StreamProcessor* bodyProcessor = nullptr;
  // Length of the walked file or image, and the stored body bytes that
  // bodies may still take from it (see TakeBodyBytes).
  int64_t mediumLength = 0;
  int64_t bodyBudget = 0;
};

// Bodies of one file may read at most this many times its length, plus
// the allowance, in stored bytes. The bodies of a sound file lie apart,
// so they read at most the file once; damaged headers can point every
// record at one large body, and each would otherwise hold its own tree
// of it.
constexpr int64_t kBodyBytesPerFileByte = 2;
constexpr int64_t kBodyBytesAllowance = int64_t(1) << 20;

}  // namespace corvalt

#endif  // CORVALT_STORAGE_FLAT_FILE_CONTROLLER_H_
