// The stream over a memory image, with written blocks collected in a
// buffer of its own.
#include "storage/chunk_stream.h"

#include <algorithm>
#include <cstring>

namespace corvalt {

bool CPQDIF_S_Chunk::AttachMemory(const void* bytes, int32_t length) {
  if (bytes == nullptr || length <= 0) {
    memory = nullptr;
    memoryLength = 0;
    return false;
  }
  memory = static_cast<const uint8_t*>(bytes);
  memoryLength = length;
  return true;
}

// No range check here: reads check the position.
bool CPQDIF_S_Chunk::Seek(int32_t to) {
  position = to;
  return true;
}

bool CPQDIF_S_Chunk::Tell(int32_t& at) {
  at = position;
  return true;
}

bool CPQDIF_S_Chunk::SeekEnd() {
  position = memory != nullptr ? memoryLength : written.size;
  return true;
}

const uint8_t* CPQDIF_S_Chunk::ReadBlock(int32_t size, int32_t& outSize) {
  ResetBlocks();
  outSize = 0;
  if (memory == nullptr || memoryLength <= 0 || position < 0) return nullptr;
  if (size <= 0) return nullptr;
  int32_t n = std::min(size, memoryLength - position);
  if (n <= 0) return nullptr;
  if (!input.SetSize(n, -1)) return nullptr;
  std::memcpy(input.data, memory + position, size_t(n));
  position += n;
  if (!DecodeBlock()) return nullptr;
  outSize = output.size;
  return output.data;
}

bool CPQDIF_S_Chunk::WriteBlock(int32_t& outSize) {
  ResetOutput();
  outSize = 0;
  if (!EncodeBlock()) return false;
  outSize = output.size;
  if (outSize == 0) return true;
  // Blocks always land at the end of what was written, wherever the
  // position stood.
  position = written.size;
  if (written.Append(output.data, outSize) < 0) return false;
  position += outSize;
  return true;
}

}  // namespace corvalt
