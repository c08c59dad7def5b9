// The element arena: blocks that double up to a megabyte, each freed only
// when the arena is cleared.
#include "elements/element_arena.h"

#include <algorithm>
#include <new>

namespace corvalt {

namespace {

constexpr size_t kAlignment = alignof(std::max_align_t);
constexpr size_t kSmallestBlock = 4096;
constexpr size_t kLargestBlock = size_t(1) << 20;

size_t Aligned(size_t n) { return (n + kAlignment - 1) & ~(kAlignment - 1); }

}  // namespace

ElementArena::~ElementArena() { Clear(); }

void ElementArena::Start(int64_t newLimit, size_t firstBlock) {
  Clear();
  limit = newLimit;
  blockSize = std::min(std::max(firstBlock, kSmallestBlock), kLargestBlock);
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
    auto* block = static_cast<uint8_t*>(
        ::operator new(size, std::align_val_t(kAlignment)));
    blocks.push_back(block);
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
  for (uint8_t* block : blocks) {
    ::operator delete(block, std::align_val_t(kAlignment));
  }
  blocks.clear();
  next = nullptr;
  left = 0;
  used = 0;
  setAside = 0;
  refused = false;
}

}  // namespace corvalt
