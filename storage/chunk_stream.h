// CPQDIF_S_Chunk: a stream that reads a memory image and collects written
// blocks in a buffer of its own.
#ifndef CORVALT_STORAGE_CHUNK_STREAM_H_
#define CORVALT_STORAGE_CHUNK_STREAM_H_

#include "storage/stream_io.h"

namespace corvalt {

class CPQDIF_S_Chunk : public CPQDIF_StreamIO {
 public:
  CPQDIF_S_Chunk() = default;
  ~CPQDIF_S_Chunk() override = default;

  bool Seek(int32_t position) override;
  bool Tell(int32_t& position) override;
  bool SeekEnd() override;
  const uint8_t* ReadBlock(int32_t size, int32_t& outSize) override;
  bool WriteBlock(int32_t& outSize) override;

  // Attaches bytes (not copied, not owned) for reading; a null pointer or
  // a length <= 0 detaches and returns false.
  // REQUIRES: the bytes stay alive and unchanged while the stream reads.
  bool AttachMemory(const void* bytes, int32_t length);

  // Every block written so far, one after the other.
  const CPQDIF_Buffer& Written() const { return written; }

 private:
  const uint8_t* memory = nullptr;
  int32_t memoryLength = 0;
  CPQDIF_Buffer written{64};
  int32_t position = 0;
};

}  // namespace corvalt

#endif  // CORVALT_STORAGE_CHUNK_STREAM_H_
