// CPQDIF_Buffer: the growable byte buffer under stream blocks and vector
// values. Sizes are signed 32-bit, as everywhere in the storage layer.
#ifndef CORVALT_BASE_BUFFER_H_
#define CORVALT_BASE_BUFFER_H_

#include <cstdint>

namespace corvalt {

struct CPQDIF_Buffer {
  CPQDIF_Buffer() = default;
  explicit CPQDIF_Buffer(int32_t grow_by) : growBy(grow_by) {}
  ~CPQDIF_Buffer();
  CPQDIF_Buffer(const CPQDIF_Buffer&) = delete;
  CPQDIF_Buffer& operator=(const CPQDIF_Buffer&) = delete;

  // A positive growBy replaces the grow step. Grows the capacity to the
  // smallest multiple of the step above newSize when needed; false (nothing
  // changed) when newSize is negative, the capacity would pass 2^31 - 1, or
  // memory runs out.
  bool SetSize(int32_t newSize, int32_t growBy);
  // Appends count bytes; returns their offset, or -1 (nothing copied).
  int32_t Append(const void* bytes, int32_t count);
  // Exchanges the storage of the two buffers, grow steps included.
  void Swap(CPQDIF_Buffer& other);
  // Frees the storage: no data, size and capacity 0.
  void Free();

  uint8_t* data = nullptr;
  int32_t size = 0;
  int32_t capacity = 0;
  int32_t growBy = 64;
};

}  // namespace corvalt

#endif  // CORVALT_BASE_BUFFER_H_
