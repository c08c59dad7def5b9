// CPQDIFRecord and CPQDIF_R_General: one physical record of a file, its
// header and, once read, its body as an element tree.
#ifndef CORVALT_STORAGE_RECORD_H_
#define CORVALT_STORAGE_RECORD_H_

#include <cstdint>
#include <memory>

#include "base/buffer.h"
#include "elements/element_arena.h"
#include "elements/element_owner.h"
#include "storage/record_checksum.h"
#include "storage/record_header.h"
#include "tags/guid.h"

namespace corvalt {

class CPQDIF_StreamIO;
class CPQDIF_E_Collection;

class CPQDIFRecord : public CPQDIF_ElementOwner {
 public:
  ~CPQDIFRecord() override = default;
  virtual bool ReadHeader(CPQDIF_StreamIO* s) = 0;
  virtual bool ReadBody(CPQDIF_StreamIO* s) = 0;
  virtual bool WriteHeader(CPQDIF_StreamIO* s) = 0;
  virtual bool WriteBody(CPQDIF_StreamIO* s) = 0;
  virtual bool GetPosition(int32_t& p) = 0;
  virtual bool SetPosition(int32_t p) = 0;
  virtual bool GetTag(GUID& t) = 0;
  virtual bool SetTag(const GUID& t) = 0;
  virtual bool GetSizes(int32_t& headerSize, int32_t& bodySize) = 0;
  virtual bool SetSizes(int32_t headerSize, int32_t bodySize) = 0;
  virtual bool GetRecordChecksum(uint32_t& c) = 0;
  virtual bool SetRecordChecksum(uint32_t c) = 0;
  virtual bool GetNextPosition(int32_t& p) = 0;
  virtual bool SetNextPosition(int32_t p) = 0;
  virtual CPQDIF_E_Collection* GetRoot() = 0;
  virtual bool SetRoot(CPQDIF_E_Collection* c) = 0;
  virtual bool IsModified() = 0;
};

class CPQDIF_R_General : public CPQDIFRecord {
 public:
  CPQDIF_R_General();
  ~CPQDIF_R_General() override;
  CPQDIF_R_General(const CPQDIF_R_General&) = delete;
  CPQDIF_R_General& operator=(const CPQDIF_R_General&) = delete;

  bool ReadHeader(CPQDIF_StreamIO* s) override;
  bool ReadBody(CPQDIF_StreamIO* s) override;
  bool WriteHeader(CPQDIF_StreamIO* s) override;
  bool WriteBody(CPQDIF_StreamIO* s) override;
  bool GetPosition(int32_t& p) override;
  bool SetPosition(int32_t p) override;
  bool GetTag(GUID& t) override;
  bool SetTag(const GUID& t) override;
  bool GetSizes(int32_t& headerSize, int32_t& bodySize) override;
  bool SetSizes(int32_t headerSize, int32_t bodySize) override;
  bool GetRecordChecksum(uint32_t& c) override;
  bool SetRecordChecksum(uint32_t c) override;
  bool GetNextPosition(int32_t& p) override;
  bool SetNextPosition(int32_t p) override;
  CPQDIF_E_Collection* GetRoot() override;
  bool SetRoot(CPQDIF_E_Collection* c) override;
  bool IsModified() override;
  void SetModified(bool m) override;

  // Compression settings of a container record; callers preset both
  // outputs to 0, since several outcomes leave them untouched.
  bool GetCompressionInfo(int& style, int& algorithm);

  // The 64-byte header as last read or set.
  const RecordHeader& Header() const { return header; }

  // What the parser lost of the body when it was read: vectors dropped,
  // collection blocks whose entries stopped part way.
  int DroppedVectors() const { return droppedVectors; }
  int StoppedBlocks() const { return stoppedBlocks; }
  // What the tree's elements take in memory, as the last read built it.
  int64_t ElementBytes() const {
    return arena != nullptr ? arena->BytesUsed() : 0;
  }
  // Whether the stored checksum matched the body when it was last read
  // (kNotChecked when no body bytes were read).
  ChecksumVerdict Checksum() const { return checksum; }
  // Who uses the body, as the controller that loads it keeps count: its
  // tree is freed once nobody does, and read again when asked for.
  struct BodyUse {
    int holds = 0;         // holders that will end their hold
    bool kept = false;     // handed out to be kept until the file closes
    bool charged = false;  // its read was charged to the file's budget
    // How far its first read could inflate it (-1: not compressed), so
    // that a read again gives the same body.
    int64_t inflateLimit = -1;
    // The file's allowance of decoded memory left when it was first read
    // (-1: none), which its elements may take, less its decoded bytes
    // when they count against it too (a compressed body): a read again
    // builds the same tree.
    int64_t memoryLeft = -1;
    bool decodedCounts = false;
  };
  BodyUse& Use() { return use; }
  // Frees the tree and the body; a later ReadBody reads them again.
  void FreeBody() { DropBody(); }
  // Where bytes lie in the decoded body, which a read again decodes alike:
  // their offset, or -1 when they do not lie in it.
  int64_t BodyOffsetOf(const uint8_t* bytes) const;

 private:
  // Drops the tree and the body its vectors borrow from.
  void DropBody();

  RecordHeader header;
  int32_t position = 0;
  CPQDIF_E_Collection* root = nullptr;
  // The decoded body, read once; the tree's vectors borrow their values
  // from it, so it lives exactly as long as the tree.
  CPQDIF_Buffer body;
  // The memory of the elements the parser built, freed with the body;
  // made for each read, so that a file's many records without a body
  // cost no arena each.
  std::unique_ptr<ElementArena> arena;
  BodyUse use;
  bool modified = false;
  int droppedVectors = 0;
  int stoppedBlocks = 0;
  ChecksumVerdict checksum = ChecksumVerdict::kNotChecked;
};

}  // namespace corvalt

#endif  // CORVALT_STORAGE_RECORD_H_
