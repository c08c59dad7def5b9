// The spare blocks of a thread: the storage of the two largest bodies freed
// on it, kept for the next blocks a stream of that thread reads into, so
// that a reader of many bodies and many files reuses memory it already
// touched instead of faulting in fresh pages for every body (and giving
// them back after it).
#ifndef CORVALT_STORAGE_SPARE_BLOCK_H_
#define CORVALT_STORAGE_SPARE_BLOCK_H_

#include <cstdint>

#include "base/buffer.h"

namespace corvalt {

// The largest storage kept as a spare.
constexpr int32_t kMaxSpareBlock = int32_t(16) << 20;

// Takes block's storage as one of this thread's two spares when it is
// larger than the smaller spare kept (and no larger than kMaxSpareBlock),
// which is freed, else frees it; block is left without storage.
void KeepSpareBlock(CPQDIF_Buffer& block);

// Gives block, which holds no storage, the smallest of this thread's spare
// storages (size 0) of at least `least` and at most `most` bytes, when
// there is one: a spare much larger than a block needs stays for a block
// that needs it.
void TakeSpareBlock(CPQDIF_Buffer& block, int64_t least, int64_t most);

// Gives back what block's storage holds beyond its size (but a little)
// when that is much more than the size, so that a small body kept long
// does not keep a large spare's storage with it.
void FitBlock(CPQDIF_Buffer& block);

}  // namespace corvalt

#endif  // CORVALT_STORAGE_SPARE_BLOCK_H_
