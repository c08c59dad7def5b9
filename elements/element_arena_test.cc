// Tests of the element arena: alignment, the limit, set-aside bytes and
// clearing.
#include "elements/element_arena.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <thread>

namespace corvalt {
namespace {

// Exercises the arena's accounting through Start, Allocate, AllocateSetAside and Clear. Requests
// are rounded up to the alignment and counted against the limit before a block is touched. Small
// limits let a few requests reach the edge exactly, and writes into the returned memory check that
// it is usable and does not overlap.
TEST(ElementArena, AllocationsAreAlignedAndApart) {
  ElementArena arena;
  arena.Start(ElementArena::kNoLimit, 0);
  auto* a = static_cast<uint8_t*>(arena.Allocate(3));
  auto* b = static_cast<uint8_t*>(arena.Allocate(40));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % alignof(std::max_align_t), 0u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % alignof(std::max_align_t), 0u);
  EXPECT_GE(b - a, 3);
  std::memset(a, 1, 3);
  std::memset(b, 2, 40);
  EXPECT_EQ(a[2], 1);
}

TEST(ElementArena, AllocationsLargerThanABlockGetTheirOwn) {
  ElementArena arena;
  arena.Start(ElementArena::kNoLimit, 4096);
  auto* big = static_cast<uint8_t*>(arena.Allocate(size_t(3) << 20));
  ASSERT_NE(big, nullptr);
  std::memset(big, 7, size_t(3) << 20);
  // The big block is filled exactly, so this request opens another.
  EXPECT_NE(arena.Allocate(16), nullptr);
  EXPECT_EQ(arena.BytesUsed(), int64_t(3 << 20) + 16);
}

TEST(ElementArena, RefusesPastItsLimitAndSaysSo) {
  ElementArena arena;
  arena.Start(64, 0);
  EXPECT_NE(arena.Allocate(32), nullptr);
  EXPECT_FALSE(arena.Refused());
  // 32 + 48 = 80 passes the limit of 64; a refusal leaves the count at 32.
  EXPECT_EQ(arena.Allocate(48), nullptr);
  EXPECT_TRUE(arena.Refused());
  EXPECT_EQ(arena.BytesUsed(), 32);
  // What is left still serves a smaller request.
  EXPECT_NE(arena.Allocate(32), nullptr);
  EXPECT_EQ(arena.BytesUsed(), 64);
}

TEST(ElementArena, SetAsideBytesCountAtOnceAndAreNeverRefused) {
  ElementArena arena;
  arena.Start(64, 0);
  ASSERT_NE(arena.Allocate(16, 16), nullptr);
  EXPECT_EQ(arena.BytesUsed(), 32);
  // 32 + 16 + 16 is exactly 64, which the limit still allows.
  ASSERT_NE(arena.Allocate(16, 16), nullptr);
  EXPECT_EQ(arena.BytesUsed(), 64);
  EXPECT_EQ(arena.Allocate(16), nullptr);
  // Takes both set-aside shares of 16 at once. They leave the count and return as handed-out
  // bytes, so it stays at 64.
  EXPECT_NE(arena.AllocateSetAside(32), nullptr);
  EXPECT_EQ(arena.BytesUsed(), 64);
}

TEST(ElementArena, StartAndClearForgetEverything) {
  ElementArena arena;
  arena.Start(16, 0);
  EXPECT_EQ(arena.Allocate(32), nullptr);
  arena.Start(ElementArena::kNoLimit, 0);
  EXPECT_FALSE(arena.Refused());
  EXPECT_NE(arena.Allocate(32), nullptr);
  arena.Clear();
  EXPECT_EQ(arena.BytesUsed(), 0);
  EXPECT_NE(arena.Allocate(32), nullptr);
}

// A cleared arena's blocks serve the next arena of the thread: memory
// already touched, not fresh pages.
TEST(ElementArena, TheNextArenaReusesTheBlocksOfTheOneCleared) {
  // Kept blocks are per thread, so a new thread starts with none, whatever other tests left
  // behind.
  std::thread([] {
    uint8_t* first = nullptr;
    {
      ElementArena arena;
      arena.Start(ElementArena::kNoLimit, 100000);
      first = static_cast<uint8_t*>(arena.Allocate(64));
      std::memset(first, 1, 64);
    }
    // Declared after the inner scope, whose end gives the block back. Both arenas round 100000 up
    // to 131072, and only an exact size match is reused.
    ElementArena next;
    next.Start(ElementArena::kNoLimit, 100000);
    EXPECT_EQ(next.Allocate(64), first);
  }).join();
}

}  // namespace
}  // namespace corvalt
