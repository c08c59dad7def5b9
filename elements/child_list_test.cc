// Tests of a collection's child list: growth, insertion and lent storage.
#include "elements/child_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "elements/scalar.h"

namespace corvalt {
namespace {

// Checks that child pointers keep their order through appends and through insertions at the front
// and in the middle, and that a list over lent storage reads it in place until an insertion moves
// it elsewhere.
TEST(ChildList, InsertsAnywhereAndGrows) {
  std::vector<CPQDIF_E_Scalar> scalars(40);
  ChildList list;
  EXPECT_TRUE(list.empty());
  for (auto& s : scalars) list.push_back(&s);
  list.insert(0, &scalars[39]);
  list.insert(20, &scalars[0]);
  ASSERT_EQ(list.size(), 42u);
  EXPECT_EQ(list[0], &scalars[39]);
  EXPECT_EQ(list[1], &scalars[0]);
  EXPECT_EQ(list[20], &scalars[0]);
  // The insertion at 20 shifted scalars[19] up from there.
  EXPECT_EQ(list[21], &scalars[19]);
  EXPECT_EQ(list.back(), &scalars[39]);
}

TEST(ChildList, LeavesLentStorageUntouchedAtItsFirstChange) {
  std::vector<CPQDIF_E_Scalar> scalars(3);
  CPQDIF_Element* lent[2] = {&scalars[0], &scalars[1]};
  ChildList list;
  list.Lend(lent, 2);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list.begin(), lent);
  list.insert(1, &scalars[2]);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_NE(list.begin(), lent);
  EXPECT_EQ(list[1], &scalars[2]);
  EXPECT_EQ(list[2], &scalars[1]);
  // An insertion in place would have overwritten this slot and needed a third.
  EXPECT_EQ(lent[1], &scalars[1]);
}

}  // namespace
}  // namespace corvalt
