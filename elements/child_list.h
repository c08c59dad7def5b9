// ChildList: the child pointers of a collection. It holds them in storage
// of its own, grown as children are added, or in storage lent to it (the
// element arena of a parsed body, sized exactly once), which it leaves for
// storage of its own at the first change.
#ifndef CORVALT_ELEMENTS_CHILD_LIST_H_
#define CORVALT_ELEMENTS_CHILD_LIST_H_

#include <cstddef>
#include <cstdint>

namespace corvalt {

class CPQDIF_Element;

class ChildList {
 public:
  ChildList() = default;
  ~ChildList();
  ChildList(const ChildList&) = delete;
  ChildList& operator=(const ChildList&) = delete;

  size_t size() const { return count; }
  bool empty() const { return count == 0; }
  CPQDIF_Element* operator[](size_t i) const { return items[i]; }
  CPQDIF_Element*& operator[](size_t i) { return items[i]; }
  CPQDIF_Element* const* begin() const { return items; }
  CPQDIF_Element* const* end() const { return items + count; }
  CPQDIF_Element** begin() { return items; }
  CPQDIF_Element** end() { return items + count; }
  CPQDIF_Element* back() const { return items[count - 1]; }

  // Allocation failure surfaces as std::bad_alloc, the list unchanged.
  void push_back(CPQDIF_Element* child) { insert(count, child); }
  void insert(size_t at, CPQDIF_Element* child);
  // Takes n pointers in storage that outlives the list (or its first
  // change) as the whole list. REQUIRES: the list is empty.
  void Lend(CPQDIF_Element** storage, size_t n);

 private:
  void Grow();

  CPQDIF_Element** items = nullptr;
  uint32_t count = 0;
  uint32_t capacity = 0;
  bool lent = false;
};

}  // namespace corvalt

#endif  // CORVALT_ELEMENTS_CHILD_LIST_H_
