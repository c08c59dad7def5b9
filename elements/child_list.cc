// A collection's child pointers, owned or lent.
#include "elements/child_list.h"

#include <cstring>
#include <new>

namespace corvalt {

// Manages an array of child pointers that may be borrowed: the lent flag decides whether the array
// is freed, and the elements it points to are not deleted here.
ChildList::~ChildList() {
  if (!lent) delete[] items;
}

void ChildList::Grow() {
  const uint32_t grown = capacity < 4 ? 4 : capacity * 2;
  // Allocating before any member changes keeps the list intact if new throws.
  auto* bigger = new CPQDIF_Element*[grown];
  if (count > 0) std::memcpy(bigger, items, count * sizeof(CPQDIF_Element*));
  if (!lent) delete[] items;
  items = bigger;
  capacity = grown;
  lent = false;
}

void ChildList::insert(size_t at, CPQDIF_Element* child) {
  if (count == capacity || lent) Grow();
  std::memmove(items + at + 1, items + at,
               (count - at) * sizeof(CPQDIF_Element*));
  items[at] = child;
  ++count;
}

void ChildList::Lend(CPQDIF_Element** storage, size_t n) {
  items = storage;
  count = uint32_t(n);
  capacity = uint32_t(n);
  lent = true;
}

}  // namespace corvalt
