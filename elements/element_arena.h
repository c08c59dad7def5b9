// ElementArena: the memory of the elements that one parse of a record body
// builds, handed out in blocks and freed in one step with the body, so that
// a tree of many small elements costs a few allocations instead of one or
// two per element. It also bounds that memory: past its limit it refuses.
#ifndef CORVALT_ELEMENTS_ELEMENT_ARENA_H_
#define CORVALT_ELEMENTS_ELEMENT_ARENA_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvalt {

class ElementArena {
 public:
  static constexpr int64_t kNoLimit = -1;

  ElementArena() = default;
  ~ElementArena();
  ElementArena(const ElementArena&) = delete;
  ElementArena& operator=(const ElementArena&) = delete;

  // Bytes that allocations may take in all until the next Clear (kNoLimit:
  // none), and the size of the first block (the next one doubles it).
  void Start(int64_t limit, size_t firstBlock);
  // n bytes aligned for any element, or null when they, with `later`
  // bytes set aside for a later AllocateSetAside, would pass the limit.
  // Allocation failure surfaces as std::bad_alloc.
  void* Allocate(size_t n, size_t later = 0);
  // n bytes of what earlier allocations set aside: counted already, never
  // refused.
  void* AllocateSetAside(size_t n);
  // Frees every block; what was allocated must be destroyed before.
  void Clear();

  // Bytes handed out since the last Start.
  int64_t BytesUsed() const { return used; }
  // Whether an allocation was refused for the limit since the last Start.
  bool Refused() const { return refused; }

 private:
  // n aligned bytes from the current block or a new one.
  void* Take(size_t n);

  struct Block {
    uint8_t* data;
    size_t size;
  };
  std::vector<Block> blocks;
  uint8_t* next = nullptr;
  size_t left = 0;
  size_t blockSize = 0;
  int64_t limit = kNoLimit;
  int64_t used = 0;
  int64_t setAside = 0;
  bool refused = false;
};

}  // namespace corvalt

#endif  // CORVALT_ELEMENTS_ELEMENT_ARENA_H_
