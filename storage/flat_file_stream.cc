// The stream over a file on disk, through the C runtime's buffered file
// functions.
#include "storage/flat_file_stream.h"

#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <limits>

namespace corvalt {

CPQDIF_S_FlatFile::~CPQDIF_S_FlatFile() {
  if (file != nullptr) std::fclose(file);
}

bool CPQDIF_S_FlatFile::Open(const char* path, bool readOnly) {
  canWrite = !readOnly;
  canUpdate = !readOnly;
  if (file != nullptr || path == nullptr) return false;
  std::FILE* opened = std::fopen(path, readOnly ? "rb" : "r+b");
  if (opened == nullptr) return false;
  // A file whose length cannot be measured cannot be sought in either,
  // so it is not taken.
  long length = -1;
  if (std::fseek(opened, 0, SEEK_END) == 0) length = std::ftell(opened);
  if (length < 0 || std::fseek(opened, 0, SEEK_SET) != 0) {
    std::fclose(opened);
    return false;
  }
  file = opened;
  fileLength = length;
  return true;
}

bool CPQDIF_S_FlatFile::Seek(int32_t position) {
  if (file == nullptr || position < 0) return false;
  return std::fseek(file, long(position), SEEK_SET) == 0;
}

bool CPQDIF_S_FlatFile::Tell(int32_t& position) {
  if (file == nullptr) return false;
  long at = std::ftell(file);
  if (at < 0 || at > std::numeric_limits<int32_t>::max()) return false;
  position = int32_t(at);
  return true;
}

bool CPQDIF_S_FlatFile::SeekEnd() {
  if (file == nullptr) return false;
  return std::fseek(file, 0, SEEK_END) == 0;
}

const uint8_t* CPQDIF_S_FlatFile::ReadBlock(int32_t size, int32_t& outSize) {
  ResetBlocks();
  outSize = 0;
  if (file == nullptr || std::feof(file) || size <= 0) return nullptr;
  long at = std::ftell(file);
  if (at < 0) return nullptr;
  // Ask for no more than the file still holds, so that a damaged size
  // cannot make the block grow past the file's length.
  int64_t wanted = std::min<int64_t>(size, fileLength - int64_t(at));
  if (wanted <= 0) return nullptr;
  if (wanted >= int64_t(kDirectReadBytes)) AdoptSpareInput(int32_t(wanted));
  if (!input.SetSize(int32_t(wanted), -1)) return nullptr;
  const size_t got = ReadAt(at, size_t(wanted));
  if (got == 0) return nullptr;
  input.SetSize(int32_t(got), -1);
  if (!DecodeBlock()) return nullptr;
  outSize = output.size;
  return output.data;
}

// Headers and other small blocks come through the C runtime's buffer,
// which a walk of many small records reads the file through in few calls;
// a body is read straight into the block with one positioned read, and the
// stream's position is then moved past it.
size_t CPQDIF_S_FlatFile::ReadAt(long at, size_t wanted) {
  if (wanted < kDirectReadBytes) {
    return std::fread(input.data, 1, wanted, file);
  }
  // Bytes this stream wrote and the C runtime still holds reach the file
  // first.
  if (canWrite && std::fflush(file) != 0) return 0;
  const int fd = fileno(file);
  size_t got = 0;
  while (got < wanted) {
    const ssize_t n =
        pread(fd, input.data + got, wanted - got, off_t(at) + off_t(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += size_t(n);
  }
  // A short read leaves the stream at the end of what it read, as fread
  // would, with the end-of-file indicator set.
  if (std::fseek(file, at + long(got), SEEK_SET) != 0) return 0;
  if (got < wanted) std::fgetc(file);
  return got;
}

bool CPQDIF_S_FlatFile::WriteBlock(int32_t& outSize) {
  ResetOutput();
  outSize = 0;
  if (file == nullptr || std::feof(file)) return false;
  if (!EncodeBlock()) return false;
  outSize = output.size;
  size_t put = std::fwrite(output.data, 1, size_t(outSize), file);
  long at = std::ftell(file);
  if (at > fileLength) fileLength = at;
  // A short write leaves the file without the whole block: a failure.
  return put == size_t(outSize);
}

void CPQDIF_S_FlatFile::Flush() {
  if (file != nullptr) std::fflush(file);
}

}  // namespace corvalt
