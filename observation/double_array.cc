// Each array lies behind a small header that records its capacity, so that
// a freed block can serve a later array of at most that many entries. The
// one block kept is exchanged atomically: handles on different threads
// allocate and free arrays at the same time.
#include "observation/double_array.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

namespace corvalt {

namespace {

// The header keeps the entries at the alignment of the allocation.
struct alignas(16) ArrayHeader {
  size_t capacity;
};

std::atomic<ArrayHeader*> keptBlock{nullptr};

double* EntriesOf(ArrayHeader* header) {
  return reinterpret_cast<double*>(header + 1);
}

ArrayHeader* HeaderOf(double* values) {
  return reinterpret_cast<ArrayHeader*>(values) - 1;
}

void Release(ArrayHeader* header) {
  if (header != nullptr) ::operator delete(header);
}

// The kept block when it holds count entries and is not more than twice
// as large (a small array does not pin a large block); else a new one.
ArrayHeader* BlockFor(size_t count) {
  ArrayHeader* kept = keptBlock.exchange(nullptr, std::memory_order_acquire);
  if (kept != nullptr && kept->capacity >= count &&
      kept->capacity / 2 <= count) {
    return kept;
  }
  Release(kept);
  if (count > (SIZE_MAX - sizeof(ArrayHeader)) / sizeof(double)) {
    throw std::bad_alloc();
  }
  auto* header = static_cast<ArrayHeader*>(
      ::operator new(sizeof(ArrayHeader) + count * sizeof(double)));
  header->capacity = count;
  return header;
}

}  // namespace

double* AllocateUnfilledDoubleArray(int count) {
  if (count <= 0) return nullptr;
  return EntriesOf(BlockFor(size_t(count)));
}

double* AllocateDoubleArray(int count) {
  double* values = AllocateUnfilledDoubleArray(count);
  if (values != nullptr) std::fill(values, values + count, 0.0);
  return values;
}

void FreeDoubleArray(double* values) {
  if (values == nullptr) return;
  Release(keptBlock.exchange(HeaderOf(values), std::memory_order_acq_rel));
}

}  // namespace corvalt
