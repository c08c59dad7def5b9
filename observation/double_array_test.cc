// Tests of the host arrays: zeroed allocation, the one block kept for the
// next array, and allocation and freeing on many threads at once.
#include "observation/double_array.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace corvalt {
namespace {

TEST(DoubleArray, AllocatesZeroedArraysAndAcceptsNull) {
  EXPECT_EQ(AllocateDoubleArray(0), nullptr);
  EXPECT_EQ(AllocateDoubleArray(-3), nullptr);
  EXPECT_EQ(AllocateUnfilledDoubleArray(0), nullptr);
  double* array = AllocateDoubleArray(4);
  ASSERT_NE(array, nullptr);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(array[k], 0.0);
  FreeDoubleArray(array);
  FreeDoubleArray(nullptr);
}

TEST(DoubleArray, FreedBlockServesTheNextArrayOfAFittingSize) {
  double* first = AllocateUnfilledDoubleArray(1000);
  for (int k = 0; k < 1000; ++k) first[k] = 7.0;
  FreeDoubleArray(first);
  // The same size, and a somewhat smaller one, reuse the block; a zeroed
  // array is zeroed also then.
  double* again = AllocateDoubleArray(1000);
  EXPECT_EQ(again, first);
  for (int k = 0; k < 1000; ++k) ASSERT_EQ(again[k], 0.0) << k;
  FreeDoubleArray(again);
  double* smaller = AllocateUnfilledDoubleArray(600);
  EXPECT_EQ(smaller, first);
  FreeDoubleArray(smaller);
  // A live array is never handed out twice.
  double* live = AllocateUnfilledDoubleArray(1000);
  double* other = AllocateUnfilledDoubleArray(1000);
  EXPECT_NE(live, other);
  FreeDoubleArray(live);
  FreeDoubleArray(other);
}

TEST(DoubleArray, ManyThreadsAllocateAndFreeAtOnce) {
  std::vector<std::thread> threads;
  std::vector<int> wrong(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t, &wrong] {
      for (int i = 0; i < 2000; ++i) {
        const int n = 16 + (i + t) % 64;
        double* values = AllocateUnfilledDoubleArray(n);
        for (int k = 0; k < n; ++k) values[k] = t;
        for (int k = 0; k < n; ++k) wrong[size_t(t)] += values[k] != t;
        FreeDoubleArray(values);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 8; ++t) EXPECT_EQ(wrong[size_t(t)], 0) << t;
}

}  // namespace
}  // namespace corvalt
