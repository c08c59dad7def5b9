// Tests of the thread's spare block: the larger storage is kept, a spare is
// handed out only to a block it suits, fitted blocks keep a little room,
// and a stream reads a body into the storage of the one before.
#include "storage/spare_block.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "storage/chunk_stream.h"
#include "storage/stream_processor.h"
#include "testing/file_damage.h"

namespace corvalt {
namespace {

// A buffer of its own storage of `capacity` bytes.
void Make(CPQDIF_Buffer& b, int32_t capacity) {
  ASSERT_TRUE(b.SetSize(capacity - 1, 1));
  ASSERT_EQ(b.capacity, capacity);
}

// Empties the thread's spare.
void Drain() {
  for (int spare = 0; spare < 2; ++spare) {
    CPQDIF_Buffer b;
    TakeSpareBlock(b, 0, int64_t(1) << 40);
    b.Free();
  }
}

TEST(SpareBlock, KeepsTheTwoLargestStoragesAndHandsOutTheSmallestThatSuits) {
  std::thread([] {
    Drain();
    CPQDIF_Buffer small, medium, large, tiny, taken;
    Make(small, 1000);
    Make(medium, 3000);
    Make(large, 5000);
    Make(tiny, 500);
    uint8_t* const mediumData = medium.data;
    uint8_t* const largeData = large.data;
    KeepSpareBlock(large);
    KeepSpareBlock(small);
    KeepSpareBlock(medium);  // takes the place of the smaller spare
    KeepSpareBlock(tiny);    // smaller than both: freed
    EXPECT_EQ(large.data, nullptr);
    EXPECT_EQ(small.data, nullptr);
    EXPECT_EQ(medium.data, nullptr);
    EXPECT_EQ(tiny.data, nullptr);
    TakeSpareBlock(taken, 6000, 10000);  // too small for the block
    EXPECT_EQ(taken.data, nullptr);
    TakeSpareBlock(taken, 0, 2000);  // both much larger than it needs
    EXPECT_EQ(taken.data, nullptr);
    TakeSpareBlock(taken, 2000, 6000);  // both suit: the smaller
    EXPECT_EQ(taken.data, mediumData);
    EXPECT_EQ(taken.capacity, 3000);
    EXPECT_EQ(taken.size, 0);
    CPQDIF_Buffer next;
    TakeSpareBlock(next, 2000, 6000);
    EXPECT_EQ(next.data, largeData);
    CPQDIF_Buffer again;
    TakeSpareBlock(again, 0, 10000);  // taken already
    EXPECT_EQ(again.data, nullptr);
    taken.Free();
    next.Free();
  }).join();
}

TEST(SpareBlock, TooLargeStorageIsNotKept) {
  std::thread([] {
    Drain();
    CPQDIF_Buffer huge, taken;
    Make(huge, kMaxSpareBlock + 1);
    KeepSpareBlock(huge);
    EXPECT_EQ(huge.data, nullptr);
    TakeSpareBlock(taken, 0, int64_t(1) << 40);
    EXPECT_EQ(taken.data, nullptr);
  }).join();
}

TEST(SpareBlock, FittingKeepsTheBytesAndALittleRoom) {
  CPQDIF_Buffer b;
  Make(b, 1 << 20);
  ASSERT_TRUE(b.SetSize(1000, -1));
  std::memset(b.data, 7, 1000);
  FitBlock(b);
  EXPECT_EQ(b.size, 1000);
  EXPECT_GT(b.capacity, 1000);
  EXPECT_LT(b.capacity, 1 << 17);
  EXPECT_EQ(b.data[999], 7);
  const int32_t fitted = b.capacity;
  FitBlock(b);  // nothing more to give back
  EXPECT_EQ(b.capacity, fitted);
  b.Free();
}

// Two compressed bodies in a row: the second inflates into the storage of
// the first once its holder gave it back, in one pass.
TEST(SpareBlock, AStreamReadsTheNextBodyIntoTheStorageOfTheOneBefore) {
  std::thread([] {
    Drain();
    // Bytes of four bits each: they deflate to about half, as a body of
    // values does, so the first body's storage suits the second.
    std::vector<uint8_t> plain(200000);
    uint32_t state = 1;
    for (uint8_t& b : plain) {
      state = state * 1664525u + 1013904223u;
      b = uint8_t(state >> 28);
    }
    const std::vector<uint8_t> stored = testfile::Deflate(plain);
    CPQDIF_S_Chunk s;
    CPQDIF_SP_ZLIB zlib;
    s.AttachMemory(stored.data(), int32_t(stored.size()));
    s.SetProcessor(&zlib);
    CPQDIF_Buffer first, second;
    int32_t n = 0;
    ASSERT_TRUE(s.Seek(0));
    ASSERT_NE(s.ReadBlock(int32_t(stored.size()), n), nullptr);
    ASSERT_EQ(n, int32_t(plain.size()));
    s.TakeBlock(first);
    uint8_t* const firstData = first.data;
    KeepSpareBlock(first);  // its holder is done with it
    ASSERT_TRUE(s.Seek(0));
    ASSERT_NE(s.ReadBlock(int32_t(stored.size()), n), nullptr);
    s.TakeBlock(second);
    EXPECT_EQ(second.data, firstData);
    ASSERT_EQ(second.size, int32_t(plain.size()));
    EXPECT_EQ(std::memcmp(second.data, plain.data(), plain.size()), 0);
    second.Free();
  }).join();
}

}  // namespace
}  // namespace corvalt
