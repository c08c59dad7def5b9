// CPQDIF_S_FlatFile: a stream over a file on disk, through the C runtime's
// buffered file functions.
#ifndef CORVALT_STORAGE_FLAT_FILE_STREAM_H_
#define CORVALT_STORAGE_FLAT_FILE_STREAM_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "storage/stream_io.h"

namespace corvalt {

class CPQDIF_S_FlatFile : public CPQDIF_StreamIO {
 public:
  CPQDIF_S_FlatFile() = default;
  ~CPQDIF_S_FlatFile() override;

  bool Seek(int32_t position) override;
  bool Tell(int32_t& position) override;
  bool SeekEnd() override;
  const uint8_t* ReadBlock(int32_t size, int32_t& outSize) override;
  bool WriteBlock(int32_t& outSize) override;
  void Flush() override;

  // Opens path ("rb" when readOnly, else "r+b"); false when a file is open
  // already (that file is kept) or the path cannot be opened.
  bool Open(const char* path, bool readOnly);

 private:
  // Blocks of at least this many bytes are read with one positioned read
  // into the block instead of through the C runtime's buffer.
  static constexpr size_t kDirectReadBytes = 4096;

  // Reads wanted bytes at position at into the input block; the count
  // read.
  size_t ReadAt(long at, size_t wanted);

  std::FILE* file = nullptr;
  // Length of the file, measured at Open and raised by writes past it;
  // reads never ask for more than lies between the position and this end.
  int64_t fileLength = 0;
};

}  // namespace corvalt

#endif  // CORVALT_STORAGE_FLAT_FILE_STREAM_H_
