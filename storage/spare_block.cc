// Two spare blocks per thread.
#include "storage/spare_block.h"

#include <cstdlib>

namespace corvalt {

namespace {

// Storage beyond twice the size and this is given back by FitBlock, all
// but this much.
constexpr int32_t kFitSlack = int32_t(64) << 10;

// The storage of one freed block.
struct Spare {
  uint8_t* data = nullptr;
  int32_t capacity = 0;
};

// Two spares, so that a reader that holds one body while it reads the
// next (a program that keeps the observation before until the next is
// requested) still reads each into storage it touched before. Frees their
// storage when the thread ends.
struct Spares {
  ~Spares() {
    for (Spare& spare : kept) std::free(spare.data);
  }
  Spare kept[2];
};

thread_local Spares spares;

}  // namespace

void KeepSpareBlock(CPQDIF_Buffer& block) {
  if (block.data != nullptr && block.capacity <= kMaxSpareBlock) {
    // The block takes the place of the smaller spare, when it is larger.
    Spare& smaller = spares.kept[0].capacity <= spares.kept[1].capacity
                         ? spares.kept[0]
                         : spares.kept[1];
    if (block.capacity > smaller.capacity) {
      std::free(smaller.data);
      smaller.data = block.data;
      smaller.capacity = block.capacity;
      block.data = nullptr;
    }
  }
  block.Free();
}

void TakeSpareBlock(CPQDIF_Buffer& block, int64_t least, int64_t most) {
  if (block.data != nullptr) return;
  // The smallest spare that suits the block.
  Spare* chosen = nullptr;
  for (Spare& spare : spares.kept) {
    if (spare.data != nullptr && spare.capacity >= least &&
        spare.capacity <= most &&
        (chosen == nullptr || spare.capacity < chosen->capacity)) {
      chosen = &spare;
    }
  }
  if (chosen == nullptr) return;
  block.data = chosen->data;
  block.capacity = chosen->capacity;
  block.size = 0;
  chosen->data = nullptr;
  chosen->capacity = 0;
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
