// Tests of the ordered pool: every item worked on once, results delivered
// in order on the calling thread, failures at their turn. Run under
// ThreadSanitizer too.
#include "base/ordered_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace corvalt {
namespace {

// Runs ForEachInOrder with small lambdas that record what ran and in which order. Work may run on
// several threads at once, so it counts in atomics or writes a slot per item, while deliver stays
// on the caller and can append to a plain vector. One thread takes the serial loop and more take
// the pool, under the same expectations.
TEST(OrderedPool, DeliversEveryItemInOrderOnTheCallingThread) {
  for (int threads : {1, 2, 4, 16}) {
    const int count = 200;
    std::vector<int> results(count, -1);
    std::vector<int> delivered;
    std::atomic<int> worked{0};
    const std::thread::id caller = std::this_thread::get_id();
    ForEachInOrder(
        count, threads,
        [&](int i) {
          // Later items finish first, so order comes from the pool.
          if (i % 7 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
          // No atomic is needed: each item has its own element, and the pool's lock orders this
          // write before the delivery that reads it.
          results[size_t(i)] = i * i;
          ++worked;
        },
        [&](int i) {
          EXPECT_EQ(std::this_thread::get_id(), caller);
          EXPECT_EQ(results[size_t(i)], i * i);
          delivered.push_back(i);
        });
    EXPECT_EQ(worked.load(), count) << threads;
    ASSERT_EQ(delivered.size(), size_t(count)) << threads;
    for (int i = 0; i < count; ++i) EXPECT_EQ(delivered[size_t(i)], i);
  }
}

TEST(OrderedPool, UsesSeveralThreads) {
  std::atomic<int> running{0};
  std::atomic<int> most{0};
  ForEachInOrder(
      16, 4,
      [&](int) {
        const int now = ++running;
        int seen = most.load();
        // A failed exchange reloads seen, so the loop ends once now is stored or another thread
        // has recorded at least as much.
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        // Keeps the item running long enough for other threads to overlap with it.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        --running;
      },
      [](int) {});
  EXPECT_GT(most.load(), 1);
  EXPECT_LE(most.load(), 4);
}

TEST(OrderedPool, AFailureComesAtItsTurnAfterTheItemsBefore) {
  for (int threads : {1, 3}) {
    std::vector<int> delivered;
    EXPECT_THROW(ForEachInOrder(
                     50, threads,
                     [](int i) {
                       if (i == 20) throw std::runtime_error("item 20");
                     },
                     [&](int i) { delivered.push_back(i); }),
                 std::runtime_error);
    // AwaitDone(20) rethrows before deliver(20), so exactly items 0 to 19 arrive, even if later
    // ones were already worked on.
    ASSERT_EQ(delivered.size(), 20u) << threads;
    EXPECT_EQ(delivered.back(), 19);
  }
}

TEST(OrderedPool, AFailingDeliveryEndsTheRun) {
  std::atomic<int> worked{0};
  EXPECT_THROW(ForEachInOrder(
                   1000, 4, [&](int) { ++worked; },
                   [](int i) {
                     // Throwing here leaves the delivered count at 3, so threads take only items
                     // below 3 + 4 * 4 = 19.
                     if (i == 3) throw std::runtime_error("delivery");
                   }),
               std::runtime_error);
  // Work ahead of the deliveries stays within the pool's few per thread.
  EXPECT_LT(worked.load(), 100);
}

TEST(OrderedPool, NoItemsNoCalls) {
  int calls = 0;
  ForEachInOrder(
      0, 4, [&](int) { ++calls; }, [&](int) { ++calls; });
  EXPECT_EQ(calls, 0);
  EXPECT_GE(AvailableCores(), 1);
}

}  // namespace
}  // namespace corvalt
