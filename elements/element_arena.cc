// The element arena: blocks that double up to a megabyte, each given back
// only when the arena is cleared, to the thread's kept blocks.
#include "elements/element_arena.h"

#include <algorithm>
#include <new>
#include <vector>

namespace corvalt {

namespace {

constexpr size_t kAlignment = alignof(std::max_align_t);
constexpr size_t kSmallestBlock = 4096;
constexpr size_t kLargestBlock = size_t(1) << 20;

size_t Aligned(size_t n) { return (n + kAlignment - 1) & ~(kAlignment - 1); }

// The smallest block size of the arena's (powers of two) that holds n.
size_t BlockSizeFor(size_t n) {
  size_t size = kSmallestBlock;
  while (size < n && size < kLargestBlock) size *= 2;
  return size;
}

// Blocks of the arenas cleared on this thread, kept for the next arena,
// by size, up to kKeptBytes in all: a reader of many bodies then reuses
// memory it already touched instead of faulting in fresh pages for every
// tree.
constexpr size_t kKeptBytes = size_t(8) << 20;

class KeptBlocks {
 public:
  ~KeptBlocks() {
    for (const Kept& k : kept_) {
      ::operator delete(k.block, std::align_val_t(kAlignment));
    }
  }
  // A kept block of exactly `size` bytes, or null.
  uint8_t* Take(size_t size) {
    for (size_t i = kept_.size(); i-- > 0;) {
      if (kept_[i].size != size) continue;
      uint8_t* block = kept_[i].block;
      kept_[i] = kept_.back();
      kept_.pop_back();
      bytes_ -= size;
      return block;
    }
    return nullptr;
  }
  // Keeps the block, or frees it when enough are kept.
  void Keep(uint8_t* block, size_t size) {
    if (bytes_ + size <= kKeptBytes) {
      try {
        kept_.push_back({block, size});
        bytes_ += size;
        return;
      } catch (const std::bad_alloc&) {
      }
    }
    ::operator delete(block, std::align_val_t(kAlignment));
  }

 private:
  struct Kept {
    uint8_t* block;
    size_t size;
  };
  std::vector<Kept> kept_;
  size_t bytes_ = 0;
};

thread_local KeptBlocks keptBlocks;

}  // namespace

ElementArena::~ElementArena() { Clear(); }

void ElementArena::Start(int64_t newLimit, size_t firstBlock) {
  Clear();
  limit = newLimit;
  blockSize = BlockSizeFor(firstBlock);
}

void* ElementArena::Allocate(size_t n, size_t later) {
  n = Aligned(n);
  if (limit != kNoLimit && used + int64_t(n + later) > limit) {
    refused = true;
    return nullptr;
  }
  used += int64_t(later);
  setAside += int64_t(later);
  return Take(n);
}

void* ElementArena::AllocateSetAside(size_t n) {
  n = Aligned(n);
  setAside -= int64_t(n);
  used -= int64_t(n);
  return Take(n);
}

void* ElementArena::Take(size_t n) {
  if (n > left) {
    const size_t size = std::max(n, blockSize);
    blocks.reserve(blocks.size() + 1);
    uint8_t* block = keptBlocks.Take(size);
    if (block == nullptr) {
      block = static_cast<uint8_t*>(
          ::operator new(size, std::align_val_t(kAlignment)));
    }
    blocks.push_back({block, size});
    next = block;
    left = size;
    blockSize =
        std::min(std::max(blockSize, kSmallestBlock) * 2, kLargestBlock);
  }
  void* at = next;
  next += n;
  left -= n;
  used += int64_t(n);
  return at;
}

void ElementArena::Clear() {
  for (const Block& block : blocks) keptBlocks.Keep(block.data, block.size);
  blocks.clear();
  next = nullptr;
  left = 0;
  used = 0;
  setAside = 0;
  refused = false;
}

}  // namespace corvalt
