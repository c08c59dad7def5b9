// The growable byte buffer.
#include "base/buffer.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace corvalt {

CPQDIF_Buffer::~CPQDIF_Buffer() { std::free(data); }

bool CPQDIF_Buffer::SetSize(int32_t newSize, int32_t step) {
  if (step > 0) growBy = step;
  if (newSize < 0) return false;
  if (newSize > capacity) {
    // The smallest multiple of the step strictly above the size asked for,
    // computed in 64 bits so that it cannot wrap.
    int64_t wanted = (int64_t(newSize) / growBy + 1) * growBy;
    if (wanted > std::numeric_limits<int32_t>::max()) return false;
    void* grown = std::realloc(data, size_t(wanted));
    if (grown == nullptr) return false;
    data = static_cast<uint8_t*>(grown);
    capacity = int32_t(wanted);
  }
  size = newSize;
  return true;
}

int32_t CPQDIF_Buffer::Append(const void* bytes, int32_t count) {
  if (count < 0) return -1;
  int32_t offset = size;
  if (int64_t(size) + count > std::numeric_limits<int32_t>::max()) return -1;
  if (!SetSize(size + count, -1)) return -1;
  if (count > 0) std::memcpy(data + offset, bytes, size_t(count));
  return offset;
}

void CPQDIF_Buffer::Swap(CPQDIF_Buffer& other) {
  std::swap(data, other.data);
  std::swap(size, other.size);
  std::swap(capacity, other.capacity);
  std::swap(growBy, other.growBy);
}

void CPQDIF_Buffer::Free() {
  std::free(data);
  data = nullptr;
  size = 0;
  capacity = 0;
}

}  // namespace corvalt
