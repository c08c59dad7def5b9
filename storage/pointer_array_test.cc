// Tests of the pointer array under the record list.
#include "storage/pointer_array.h"

#include <gtest/gtest.h>

namespace corvalt {
namespace {

// Checks PointerArray's return values together with its size, capacity and step. The addresses of
// these slots serve as distinct pointers; the array stores and returns them, and nothing here
// reads through them. Tests that grow the array depend on its start at 16 entries and on growth to
// the needed count plus growBy.
int slots[64];

TEST(PointerArray, StartsEmptyWithRoomForSixteen) {
  PointerArray a;
  EXPECT_EQ(a.GetSize(), 0);
  EXPECT_EQ(a.capacity, 16);
  EXPECT_EQ(a.growBy, 16);
  EXPECT_EQ(a.GetAt(0), nullptr);
}

TEST(PointerArray, GrowsToNeedPlusStep) {
  PointerArray a;
  // A size of 0 leaves the array empty, so the call changes just the step, from 16 to 8.
  a.SetSize(0, 8);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(a.Add(&slots[i]), i);
  EXPECT_EQ(a.capacity, 16);
  EXPECT_EQ(a.Add(&slots[16]), 16);
  EXPECT_EQ(a.capacity, 25);
  for (int i = 17; i < 25; ++i) a.Add(&slots[i]);
  EXPECT_EQ(a.capacity, 25);
  a.Add(&slots[25]);
  EXPECT_EQ(a.capacity, 34);
  for (int i = 0; i < 26; ++i) EXPECT_EQ(a.GetAt(i), &slots[i]);
}

TEST(PointerArray, InsertAtMovesEntriesUp) {
  PointerArray a;
  a.Add(&slots[0]);
  a.Add(&slots[1]);
  ASSERT_TRUE(a.InsertAt(1, &slots[9], 2));
  ASSERT_EQ(a.GetSize(), 4);
  EXPECT_EQ(a.GetAt(0), &slots[0]);
  EXPECT_EQ(a.GetAt(1), &slots[9]);
  EXPECT_EQ(a.GetAt(2), &slots[9]);
  EXPECT_EQ(a.GetAt(3), &slots[1]);
  ASSERT_TRUE(a.InsertAt(4, &slots[5], 1));  // at count: appends
  EXPECT_EQ(a.GetAt(4), &slots[5]);
  EXPECT_FALSE(a.InsertAt(6, &slots[5], 1));
  EXPECT_FALSE(a.InsertAt(-1, &slots[5], 1));
  EXPECT_EQ(a.GetSize(), 5);
}

TEST(PointerArray, RemoveAtMovesEntriesDownAndIgnoresBadIndex) {
  PointerArray a;
  for (int i = 0; i < 3; ++i) a.Add(&slots[i]);
  a.RemoveAt(-1);
  a.RemoveAt(3);
  EXPECT_EQ(a.GetSize(), 3);
  a.RemoveAt(0);
  ASSERT_EQ(a.GetSize(), 2);
  EXPECT_EQ(a.GetAt(0), &slots[1]);
  EXPECT_EQ(a.GetAt(1), &slots[2]);
  // Slot 2 still holds the old pointer in storage; the check against the count hides it.
  EXPECT_EQ(a.GetAt(2), nullptr);
}

TEST(PointerArray, SetAtRaisesCountAndNullsTheGap) {
  PointerArray a;
  a.Add(&slots[0]);
  ASSERT_TRUE(a.SetAt(20, &slots[20]));
  EXPECT_EQ(a.GetSize(), 21);
  // SetAt passes a step of -1, which leaves growBy at 16, so needing 21 entries gives 37.
  EXPECT_EQ(a.capacity, 21 + 16);
  EXPECT_EQ(a.GetAt(0), &slots[0]);
  for (int i = 1; i < 20; ++i) EXPECT_EQ(a.GetAt(i), nullptr) << i;
  EXPECT_EQ(a.GetAt(20), &slots[20]);
  EXPECT_FALSE(a.SetAt(-1, &slots[1]));
}

TEST(PointerArray, SetSizeKeepsStorageAndRejectsNegative) {
  PointerArray a;
  for (int i = 0; i < 20; ++i) a.Add(&slots[i]);
  // This is 33 here: the 17th Add grew the storage to 17 + 16.
  int capacity = a.capacity;
  ASSERT_TRUE(a.SetSize(2, -1));
  EXPECT_EQ(a.GetSize(), 2);
  EXPECT_EQ(a.capacity, capacity);
  EXPECT_EQ(a.GetAt(2), nullptr);
  EXPECT_FALSE(a.SetSize(-1, -1));
  EXPECT_EQ(a.GetSize(), 2);
}

TEST(PointerArray, RefusesCountsPastTheSignedRange) {
  PointerArray a;
  EXPECT_FALSE(a.SetSize(INT32_MAX, -1));
  EXPECT_EQ(a.GetSize(), 0);
  a.Add(&slots[0]);
  // 1 + INT32_MAX is summed in 64 bits, so it is refused, not wrapped, before any entry moves.
  EXPECT_FALSE(a.InsertAt(0, &slots[1], INT32_MAX));
  EXPECT_EQ(a.GetSize(), 1);
  EXPECT_EQ(a.GetAt(0), &slots[0]);
}

}  // namespace
}  // namespace corvalt
