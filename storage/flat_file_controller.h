// CPQDIF_PC_FlatFile: the persist controller over a file on disk: the
// record walk that opens it and the loading of bodies on demand.
#ifndef CORVALT_STORAGE_FLAT_FILE_CONTROLLER_H_
#define CORVALT_STORAGE_FLAT_FILE_CONTROLLER_H_

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "storage/inflate.h"
#include "storage/persist_controller.h"
#include "storage/read_budget.h"

namespace corvalt {

class CPQDIF_StreamIO;
class CPQDIF_StreamProcessor;
class CPQDIF_SP_ZLIB;
class WalkTrace;

// Result codes of ReadHeaders.
constexpr int kWalkOk = 0;
constexpr int kWalkNoFirstHeader = -1;
constexpr int kWalkNoFirstBody = -2;
constexpr int kWalkTotalFileCompression = -3;
constexpr int kWalkUnsupportedAlgorithm = -4;
constexpr int kWalkNoNextLink = -5;
constexpr int kWalkBrokenChain = -6;

// The compression settings of the walked file's container record.
struct ContainerCompression {
  bool present = false;  // a container holding both settings as UNS_INTEGER4
  int style = 0;
  int algorithm = 0;
};

// What happened when one record's body was read for the first time.
struct BodyLoad {
  // Whether the read lost anything of what the file holds.
  bool Lossy() const;

  int record = 0;
  bool refused = false;  // the body budget no longer held its stored bytes
  bool read = false;     // the record's ReadBody succeeded
  // How its zlib stream ended, when the body was inflated.
  std::optional<InflateResult> inflate;
  int droppedVectors = 0;  // vectors the body parser dropped
  int stoppedBlocks = 0;   // collection blocks it stopped reading part way
  // The stored checksum matches neither the stored nor the decoded bytes.
  bool checksumMismatch = false;
};

class CPQDIF_PC_FlatFile : public CPQDIF_PersistController {
 public:
  CPQDIF_PC_FlatFile() = default;
  ~CPQDIF_PC_FlatFile() override;

  // The record with its body, kept until the file closes.
  CPQDIF_R_General* LoadRecord(int index) override;
  // The record with its body for a holder, who ends the hold with
  // ReleaseRecord; null as for LoadRecord.
  CPQDIF_R_General* HoldRecord(int index);
  // Ends one hold. When none is left and LoadRecord did not hand the record
  // out, its tree and body are freed; a later load reads them again, and
  // the file's budget counts that read once.
  void ReleaseRecord(int index);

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

  // The same two walks with the trace lines sent to a sink (null: none).
  int WalkPath(WalkTrace* trace);
  int WalkMemory(const void* bytes, int32_t length, WalkTrace* trace);

  // Length of the walked file or image in bytes.
  int64_t MediumLength() const { return mediumLength; }
  // The container's compression settings as the walk read them.
  const ContainerCompression& Compression() const { return compression; }
  // Where a record signature lies past the end of every listed record when
  // the chain ended at a link of 0 (a link that ended it early), or -1.
  int64_t SignatureAfterChain() const { return signatureAfterChain; }
  // Every first read of a body since the walk that lost data (Lossy), in
  // the order of reading; sound reads are not kept.
  const std::vector<BodyLoad>& LossyBodyLoads() const { return lossyLoads; }

  // The host's cap on the body bytes that reading a file may decode
  // (ReadBudget::kNoCap: none); takes effect at the next walk.
  void SetDecodedCap(int64_t cap) { decodedCap = cap; }
  // What reading the walked file may still cost, and what it refused.
  ReadBudget& Budget() { return budget; }
  const ReadBudget& Budget() const { return budget; }
  // Whether the budget refused the load of record `index`: a refused load
  // is refused for good, while any other failed load may be asked again.
  bool LoadRefused(int index) const {
    return index >= 0 && size_t(index) < refused.size() &&
           refused[size_t(index)];
  }

 private:
  // Drops the records, stream and processors of an earlier walk and takes
  // newStream with fresh pass-through processors.
  void StartOver(CPQDIF_StreamIO* newStream);
  // From the first record's header to the end of the chain, on the stream
  // set up by ReadHeaders or ReadHeadersFromMemory.
  int Walk(WalkTrace* trace);
  int ReadFirstRecord(WalkTrace* trace);
  int FollowChain();
  // The first record signature from `from` to the medium's end, or -1.
  int64_t FindSignature(int64_t from);
  // Where the listed records end: past the furthest header or body.
  int64_t ListedEnd();
  // Appends a record to the list; the list owns it from then on.
  void List(CPQDIF_R_General* record);
  // Charges reading the record's body through `through` to the read
  // budget, and limits the inflating of a compressed one; false (nothing
  // taken, the load refused) when the budget lacks it.
  bool ChargeBody(CPQDIF_R_General* record, CPQDIF_StreamProcessor* through);
  // Reads the record's body through `processor` and, when it was not read
  // before, notes how that went.
  bool ReadBodyNoted(int index, CPQDIF_R_General* record);
  // Keeps the load when it lost data.
  void Note(const BodyLoad& load);
  // LoadRecord's work, for keeps or for a hold.
  CPQDIF_R_General* ReadRecordBody(int index);

  std::string path;
  CPQDIF_StreamIO* stream = nullptr;
  CPQDIF_StreamProcessor* headerProcessor = nullptr;
  CPQDIF_StreamProcessor* bodyProcessor = nullptr;
  // Length of the walked file or image.
  int64_t mediumLength = 0;
  int64_t decodedCap = ReadBudget::kNoCap;
  ReadBudget budget;
  // Records whose loads the budget refused, by index: the budget only
  // shrinks during a walk, so a refused load is refused for good, and
  // asking again costs nothing (and notes nothing).
  std::vector<bool> refused;
  ContainerCompression compression;
  int64_t signatureAfterChain = -1;
  std::vector<BodyLoad> lossyLoads;
};

}  // namespace corvalt

#endif  // CORVALT_STORAGE_FLAT_FILE_CONTROLLER_H_
