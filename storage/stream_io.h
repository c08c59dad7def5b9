// CPQDIF_StreamIO: the block machinery shared by the file and memory
// streams. A read takes raw bytes from the medium into `input` and runs
// them through the attached processor into `output`; a write does the
// reverse.
#ifndef CORVALT_STORAGE_STREAM_IO_H_
#define CORVALT_STORAGE_STREAM_IO_H_

#include <cstdint>

#include "base/buffer.h"

namespace corvalt {

class CPQDIF_StreamProcessor;

// Grow step of both blocks of every stream.
constexpr int32_t kStreamBlockGrowBy = 0x4000;
// The largest block a stream can hold: its capacity, a multiple of the
// grow step above the size, must stay within 2^31 - 1.
constexpr int32_t kMaxStreamBlock =
    (INT32_MAX / kStreamBlockGrowBy) * kStreamBlockGrowBy - 1;

class CPQDIF_StreamIO {
 public:
  CPQDIF_StreamIO();
  virtual ~CPQDIF_StreamIO();
  CPQDIF_StreamIO(const CPQDIF_StreamIO&) = delete;
  CPQDIF_StreamIO& operator=(const CPQDIF_StreamIO&) = delete;

  virtual bool Seek(int32_t position) = 0;
  virtual bool Tell(int32_t& position) = 0;
  virtual bool SeekEnd() = 0;
  // The processed block, valid until the next ReadBlock or WriteBlock, or
  // null for none.
  virtual const uint8_t* ReadBlock(int32_t size, int32_t& outSize) = 0;
  // Hands the block of the last ReadBlock to `into` without a copy (what
  // `into` held is freed); the stream starts its next block afresh.
  void TakeBlock(CPQDIF_Buffer& into);
  // The raw bytes of the last ReadBlock as the medium held them, before
  // TakeBlock: the input block when the processor kept it, else the
  // output it was passed through to.
  const uint8_t* StoredBlock(int32_t& size) const;
  virtual bool CanWrite();
  virtual bool CanUpdate();
  virtual bool BeginBlock();
  virtual bool AppendBlock(const void* bytes, int32_t count);
  virtual bool WriteBlock(int32_t& outSize) = 0;
  virtual void Flush();
  virtual bool SetProcessor(CPQDIF_StreamProcessor* p);
  virtual uint32_t GetChecksum();
  virtual uint32_t ResetChecksum();
  // The processor protocol: only processors call these three.
  virtual bool GetInput(const unsigned char*& bytes, int32_t limit,
                        int32_t& count);
  virtual bool ReserveOutput(unsigned char*& bytes, int32_t count);
  virtual bool CommitOutput(int32_t count);
  // Room the output block holds after the committed bytes, which
  // ReserveOutput gives without growing it (an output without storage
  // takes the thread's spare storage first when it suits the input).
  int32_t OutputRoomHeld();
  // The whole unread input block becomes the output block, without a copy;
  // false when part of either block is already used or the input is empty.
  bool PassInputThrough();
  virtual bool EncodeBlock();
  virtual bool DecodeBlock();

 protected:
  // Empties both blocks before a read, keeping their capacity.
  void ResetBlocks();
  void ResetOutput();
  // An output or input block without storage takes the thread's spare
  // storage (storage/spare_block.h) when it suits what the block will hold:
  // a body read after another reuses the memory of the one before.
  void AdoptSpareOutput();
  void AdoptSpareInput(int32_t wanted);
  static constexpr int64_t kSpareSlack = int64_t(64) << 10;

  CPQDIF_StreamProcessor* processor = nullptr;
  bool canWrite = false;
  bool canUpdate = false;
  CPQDIF_Buffer input{kStreamBlockGrowBy};
  int32_t inputOffset = 0;
  CPQDIF_Buffer output{kStreamBlockGrowBy};
  int32_t outputFill = 0;
};

// Writes count bytes through s's processor as one block; written gets the
// length that reached the medium, 0 on every failure.
bool WriteOneBlock(CPQDIF_StreamIO* s, const void* bytes, int32_t count,
                   int32_t& written);

}  // namespace corvalt

#endif  // CORVALT_STORAGE_STREAM_IO_H_
