// One spare block per thread.
#include "storage/spare_block.h"

#include <cstdlib>

namespace corvalt {

namespace {

// Storage beyond twice the size and this is given back by FitBlock, all
// but this much.
constexpr int32_t kFitSlack = int32_t(64) << 10;

// Frees its storage when the thread ends.
struct Spare {
  ~Spare() { std::free(data); }
  uint8_t* data = nullptr;
  int32_t capacity = 0;
};

thread_local Spare spare;

}  // namespace

void KeepSpareBlock(CPQDIF_Buffer& block) {
  if (block.data != nullptr && block.capacity > spare.capacity &&
      block.capacity <= kMaxSpareBlock) {
    std::free(spare.data);
    spare.data = block.data;
    spare.capacity = block.capacity;
    block.data = nullptr;
  }
  block.Free();
}

void TakeSpareBlock(CPQDIF_Buffer& block, int64_t least, int64_t most) {
  if (block.data != nullptr || spare.data == nullptr ||
      spare.capacity < least || spare.capacity > most) {
    return;
  }
  block.data = spare.data;
  block.capacity = spare.capacity;
  block.size = 0;
  spare.data = nullptr;
  spare.capacity = 0;
}

void FitBlock(CPQDIF_Buffer& block) {
  if (block.data == nullptr || block.capacity - block.size <= kFitSlack ||
      block.capacity <= 2 * int64_t(block.size)) {
    return;
  }
  // Some room stays beyond the size, so that the next body of the same
  // size, read into this storage once it is spare, fits it.
  const int32_t fitted = block.size + kFitSlack;
  void* smaller = std::realloc(block.data, size_t(fitted));
  if (smaller == nullptr) return;  // the larger storage stays, as good
  block.data = static_cast<uint8_t*>(smaller);
  block.capacity = fitted;
}

}  // namespace corvalt
