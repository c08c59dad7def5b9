// The stream over a file on disk, through the C runtime's buffered file
// functions.
#include "storage/flat_file_stream.h"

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
  if (!input.SetSize(int32_t(wanted), -1)) return nullptr;
  size_t got = std::fread(input.data, 1, size_t(wanted), file);
  if (got == 0) return nullptr;
  input.SetSize(int32_t(got), -1);
  if (!DecodeBlock()) return nullptr;
  outSize = output.size;
  return output.data;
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
