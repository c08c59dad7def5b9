// PointerArray: the growable array of pointers that holds a controller's
// record list. It does not own what the pointers point to.
#ifndef CORVALT_STORAGE_POINTER_ARRAY_H_
#define CORVALT_STORAGE_POINTER_ARRAY_H_

#include <cstdint>

namespace corvalt {

struct PointerArray {
  PointerArray();
  ~PointerArray();
  PointerArray(const PointerArray&) = delete;
  PointerArray& operator=(const PointerArray&) = delete;

  // Appends p; its index, or -1 when the storage cannot grow.
  int32_t Add(void* p);
  // REQUIRES: 0 <= index <= count. Inserts n copies of p at index.
  bool InsertAt(int32_t index, void* p, int32_t n);
  void RemoveAt(int32_t index);
  // REQUIRES: index >= 0. Raises count to index + 1 when needed.
  bool SetAt(int32_t index, void* p);
  void* GetAt(int32_t index) const;
  int32_t GetSize() const { return count; }
  // A positive step replaces growBy; count becomes n.
  bool SetSize(int32_t n, int32_t step);

  void** items = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
  int32_t growBy = 16;

 private:
  bool Reserve(int64_t needed);
};

}  // namespace corvalt

#endif  // CORVALT_STORAGE_POINTER_ARRAY_H_
