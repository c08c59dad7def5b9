// The growable array of pointers under a controller's record list.
#include "storage/pointer_array.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace corvalt {

namespace {
constexpr int32_t kInitialCapacity = 16;
}  // namespace

PointerArray::PointerArray() {
  items = static_cast<void**>(std::malloc(kInitialCapacity * sizeof(void*)));
  if (items == nullptr) throw std::bad_alloc();
  capacity = kInitialCapacity;
}

PointerArray::~PointerArray() { std::free(items); }

// Makes room for `needed` entries: the needed count plus the grow step,
// checked in 64 bits so the capacity never passes 2^31 - 1.
bool PointerArray::Reserve(int64_t needed) {
  if (needed < 0) return false;
  if (needed <= capacity) return true;
  int64_t wanted = needed + growBy;
  if (wanted > std::numeric_limits<int32_t>::max()) return false;
  if (uint64_t(wanted) > std::numeric_limits<size_t>::max() / sizeof(void*)) {
    return false;
  }
  void* grown = std::realloc(items, size_t(wanted) * sizeof(void*));
  if (grown == nullptr) return false;
  items = static_cast<void**>(grown);
  capacity = int32_t(wanted);
  return true;
}

int32_t PointerArray::Add(void* p) {
  if (!Reserve(int64_t(count) + 1)) return -1;
  items[count] = p;
  return count++;
}

bool PointerArray::InsertAt(int32_t index, void* p, int32_t n) {
  if (index < 0 || index > count || n < 0) return false;
  if (!Reserve(int64_t(count) + n)) return false;
  std::memmove(items + index + n, items + index,
               size_t(count - index) * sizeof(void*));
  for (int32_t i = 0; i < n; ++i) items[index + i] = p;
  count += n;
  return true;
}

void PointerArray::RemoveAt(int32_t index) {
  if (index < 0 || index >= count) return;
  std::memmove(items + index, items + index + 1,
               size_t(count - index - 1) * sizeof(void*));
  --count;
}

bool PointerArray::SetAt(int32_t index, void* p) {
  if (index < 0) return false;
  if (index >= count && !SetSize(index + 1, -1)) return false;
  items[index] = p;
  return true;
}

void* PointerArray::GetAt(int32_t index) const {
  if (index < 0 || index >= count) return nullptr;
  return items[index];
}

bool PointerArray::SetSize(int32_t n, int32_t step) {
  if (step > 0) growBy = step;
  if (n < 0 || !Reserve(n)) return false;
  // Entries that come into use hold null, never stale pointers, because
  // the owner deletes whatever non-null pointers the list holds.
  for (int32_t i = count; i < n; ++i) items[i] = nullptr;
  count = n;
  return true;
}

}  // namespace corvalt
