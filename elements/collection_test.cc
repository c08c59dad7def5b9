// Tests of the collection: tag order, lookups, replacement, ownership and
// the Put helpers.
#include "elements/collection.h"

#include <gtest/gtest.h>

#include <string>

#include "base/coding.h"
#include "elements/scalar.h"
#include "elements/timestamp.h"
#include "elements/vector.h"
#include "tags/tag_ids.h"
#include "testing/test_tags.h"

namespace corvalt {
namespace {

// A scalar that reports its destruction and carries a mark to tell equal
// tags apart.
class TrackedScalar : public CPQDIF_E_Scalar {
 public:
  // The mark becomes the first byte of the value, so it must fit in 8 bits. The buffer is 16
  // bytes, zero after the mark, although the type set here uses just one.
  TrackedScalar(const GUID& tag, int mark, int* deaths) : deaths(deaths) {
    SetTag(tag);
    uint8_t value[16] = {uint8_t(mark)};
    SetValue(ID_PHYS_TYPE_UNS_INTEGER1, value);
  }
  // Writes through a borrowed pointer, so the counter must outlive the scalar. The tests declare
  // it before the collection, since locals are destroyed in reverse order.
  ~TrackedScalar() override { ++*deaths; }
  int Mark() const { return RawValue()[0]; }

 private:
  int* deaths;
};

// The cast is unchecked: the index must be in range, as GetAt gives null outside it, and the child
// there must be a TrackedScalar.
int MarkAt(const CPQDIF_E_Collection& c, int index) {
  return static_cast<const TrackedScalar*>(c.GetAt(index))->Mark();
}

TEST(Collection, NewCollectionIsEmpty) {
  CPQDIF_E_Collection c;
  EXPECT_EQ(c.GetElementType(), 1);
  EXPECT_EQ(c.GetCount(), 0);
  EXPECT_EQ(c.GetAt(0), nullptr);
  EXPECT_EQ(c.Find(Tag(1), -1), nullptr);
}

TEST(Collection, KeepsChildrenInTagOrderAndEqualTagsInAddOrder) {
  int deaths = 0;
  CPQDIF_E_Collection c;
  c.Add(new TrackedScalar(Tag(3), 1, &deaths));
  c.Add(new TrackedScalar(Tag(1), 2, &deaths));
  c.Add(new TrackedScalar(Tag(2), 3, &deaths));
  c.Add(new TrackedScalar(Tag(1), 4, &deaths));
  c.Add(new TrackedScalar(Tag(1, 1), 5, &deaths));
  ASSERT_EQ(c.GetCount(), 5);
  // Marks 2 and 4 share Tag(1) and keep their add order, because Add inserts at the upper bound,
  // after the equal tags. Tag(1, 1) sorts above Tag(1) and below Tag(2), so mark 5 comes next.
  const int kExpectedMarks[] = {2, 4, 5, 3, 1};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(MarkAt(c, i), kExpectedMarks[i]);
}

TEST(Collection, ABatchEndsInTheOrderThatAddingOneByOneGives) {
  int deaths = 0;
  // Children there before the batch come before equal tags added in it.
  CPQDIF_E_Collection c;
  c.Add(new TrackedScalar(Tag(2), 6, &deaths));
  c.BeginBatch();
  c.Add(new TrackedScalar(Tag(3), 1, &deaths));
  // Tag(1) is below the last child, Tag(3), which clears batchInOrder. Without such a step down
  // EndBatch would skip its sort and the test would not reach it.
  c.Add(new TrackedScalar(Tag(1), 2, &deaths));
  c.Add(new TrackedScalar(Tag(2), 3, &deaths));
  c.Add(new TrackedScalar(Tag(1), 4, &deaths));
  c.Add(new TrackedScalar(Tag(1, 1), 5, &deaths));
  c.EndBatch();
  ASSERT_EQ(c.GetCount(), 6);
  const int kExpectedMarks[] = {2, 4, 5, 6, 3, 1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(MarkAt(c, i), kExpectedMarks[i]);
  // After the batch, Add inserts in order again.
  c.Add(new TrackedScalar(Tag(0), 7, &deaths));
  EXPECT_EQ(MarkAt(c, 0), 7);
  // The marks are now 7, 2, 4, 5, 6, 3, 1, so the first child with Tag(2) is mark 6 at index 4.
  // Find relies on the order that EndBatch restored.
  EXPECT_EQ(c.Find(Tag(2), -1), c.GetAt(4));
}

TEST(Collection, GetAtOutsideTheChildrenGivesNull) {
  int deaths = 0;
  CPQDIF_E_Collection c;
  c.Add(new TrackedScalar(Tag(1), 1, &deaths));
  c.Add(new TrackedScalar(Tag(2), 2, &deaths));
  // The range check has to come before the index is turned into a size_t, where -1 would become a
  // huge position.
  EXPECT_EQ(c.GetAt(-1), nullptr);
  EXPECT_EQ(c.GetAt(c.GetCount()), nullptr);
  EXPECT_NE(c.GetAt(c.GetCount() - 1), nullptr);
}

TEST(Collection, FindReturnsTheFirstOfEqualTags) {
  int deaths = 0;
  CPQDIF_E_Collection c;
  c.Add(new TrackedScalar(Tag(5), 1, &deaths));
  c.Add(new TrackedScalar(Tag(5), 2, &deaths));
  c.Add(new TrackedScalar(Tag(4), 3, &deaths));
  auto* found = static_cast<TrackedScalar*>(c.Find(Tag(5), -1));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Mark(), 1);
  EXPECT_EQ(c.Find(Tag(5), 2), found);
  // Both children with Tag(5) are scalars, type 2, so Find passes over them, reaches the end of
  // the list and gives null.
  EXPECT_EQ(c.Find(Tag(5), 3), nullptr);
  EXPECT_EQ(c.Find(Tag(6), -1), nullptr);
}

TEST(Collection, AWrongElementTypeDoesNotHideALaterChild) {
  CPQDIF_E_Collection c;
  auto* scalar = new CPQDIF_E_Scalar();
  scalar->SetTag(Tag(7));
  auto* vector = new CPQDIF_E_Vector();
  vector->SetTag(Tag(7));
  c.Add(scalar);
  c.Add(vector);
  // The scalar was added first and comes first among the equal tags. Find must step over it and go
  // on to the vector instead of giving up at the first type that differs.
  EXPECT_EQ(c.Find(Tag(7), 3), vector);
  EXPECT_EQ(c.Find(Tag(7), 2), scalar);
  EXPECT_EQ(c.Find(Tag(7), -1), scalar);
  EXPECT_EQ(c.Find(Tag(7), 1), nullptr);
}

TEST(Collection, AddOrReplaceDeletesTheFirstEqualChild) {
  int deaths = 0;
  CPQDIF_E_Collection c;
  c.Add(new TrackedScalar(Tag(1), 1, &deaths));
  c.Add(new TrackedScalar(Tag(2), 2, &deaths));
  c.Add(new TrackedScalar(Tag(2), 3, &deaths));
  c.Add(new TrackedScalar(Tag(3), 4, &deaths));
  // The lower bound of Tag(2) is index 1, so mark 2 is destroyed and mark 5 takes its slot. Mark 3
  // has the same tag but stays: one call replaces at most one child.
  c.AddOrReplace(new TrackedScalar(Tag(2), 5, &deaths));
  EXPECT_EQ(deaths, 1);
  ASSERT_EQ(c.GetCount(), 4);
  const int kExpectedMarks[] = {1, 5, 3, 4};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(MarkAt(c, i), kExpectedMarks[i]);
}

TEST(Collection, AddOrReplaceWithoutEqualTagInserts) {
  int deaths = 0;
  CPQDIF_E_Collection c;
  c.Add(new TrackedScalar(Tag(1), 1, &deaths));
  c.Add(new TrackedScalar(Tag(3), 2, &deaths));
  c.AddOrReplace(new TrackedScalar(Tag(2), 3, &deaths));
  c.AddOrReplace(new TrackedScalar(Tag(0), 4, &deaths));
  // Tag(9) is above every child, so its lower bound equals the count. AddOrReplace must check the
  // position before it reads a tag there, and then inserts at the end.
  c.AddOrReplace(new TrackedScalar(Tag(9), 5, &deaths));
  EXPECT_EQ(deaths, 0);
  ASSERT_EQ(c.GetCount(), 5);
  const int kExpectedMarks[] = {4, 1, 3, 2, 5};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(MarkAt(c, i), kExpectedMarks[i]);
}

TEST(Collection, DestructionDeletesTheWholeSubtree) {
  int deaths = 0;
  {
    CPQDIF_E_Collection c;
    auto* inner = new CPQDIF_E_Collection();
    inner->Add(new TrackedScalar(Tag(1), 1, &deaths));
    inner->Add(new TrackedScalar(Tag(2), 2, &deaths));
    // From here c owns inner and, through it, the two scalars inside, so nothing else may delete
    // them.
    c.Add(inner);
    c.Add(new TrackedScalar(Tag(3), 3, &deaths));
  }
  // Two deaths come through the inner collection's destructor and one from the direct child. The
  // inner collection itself is not counted.
  EXPECT_EQ(deaths, 3);
}

TEST(Collection, AddIgnoresANullChild) {
  CPQDIF_E_Collection c;
  c.Add(nullptr);
  c.AddOrReplace(nullptr);
  EXPECT_EQ(c.GetCount(), 0);
}

// Tag order compares the stored bytes, so the first field's low byte
// decides first.
TEST(Collection, OrdersFormatTagsByStoredBytes) {
  CPQDIF_E_Collection c;
  c.PutText(tagChannelFrequency, "f", false);
  c.PutText(tagChannelGroupID, "g", false);
  c.PutText(tagChannelDefnIdx, "i", false);
  c.PutText(tagChannelDefns, "d", false);
  ASSERT_EQ(c.GetCount(), 4);
  // The texts went in as f, g, i, d and must come out as g, f, d, i, so keeping the add order
  // would fail.
  EXPECT_EQ(c.GetAt(0)->GetTag(), tagChannelGroupID);
  EXPECT_EQ(c.GetAt(1)->GetTag(), tagChannelFrequency);
  EXPECT_EQ(c.GetAt(2)->GetTag(), tagChannelDefns);
  EXPECT_EQ(c.GetAt(3)->GetTag(), tagChannelDefnIdx);
}

TEST(Collection, PutTimestampAddsOrReplaces) {
  CPQDIF_E_Collection c;
  TIMESTAMPPQDIF first;
  first.day = 10;
  TIMESTAMPPQDIF second;
  second.day = 20;
  c.PutTimestamp(tagTimeStart, first, false);
  // Without replace an equal tag is no conflict: the second timestamp is stored after the first.
  c.PutTimestamp(tagTimeStart, second, false);
  EXPECT_EQ(c.GetCount(), 2);
  c.PutTimestamp(tagTimeStart, second, true);
  ASSERT_EQ(c.GetCount(), 2);
  TIMESTAMPPQDIF out;
  // Index 0 held day 10 until the replacement, so reading day 20 here shows that the first of the
  // two equal tags was the one replaced.
  auto* scalar = static_cast<CPQDIF_E_Scalar*>(c.GetAt(0));
  ASSERT_TRUE(scalar->GetTimestamp(out));
  EXPECT_EQ(out.day, 20u);
  EXPECT_EQ(scalar->GetTag(), tagTimeStart);
}

TEST(Collection, PutTextMakesAChar1Vector) {
  CPQDIF_E_Collection c;
  // Null text returns before a vector is made, so no empty element is left behind.
  c.PutText(tagObservationName, nullptr, false);
  EXPECT_EQ(c.GetCount(), 0);
  c.PutText(tagObservationName, "ab", false);
  c.PutText(tagObservationName, "xyz", true);
  ASSERT_EQ(c.GetCount(), 1);
  auto* vector = static_cast<CPQDIF_E_Vector*>(c.GetAt(0));
  ASSERT_EQ(vector->GetElementType(), 3);
  EXPECT_EQ(vector->GetPhysicalType(), ID_PHYS_TYPE_CHAR1);
  // One byte more than the three characters of the text; GetText below gives the text back without
  // it.
  EXPECT_EQ(vector->ByteSize(), 4);
  std::string text;
  ASSERT_TRUE(vector->GetText(text));
  EXPECT_EQ(text, "xyz");
}

TEST(Collection, PutUnsInteger4ArrayMakesAVector) {
  CPQDIF_E_Collection c;
  // The null check comes before the count is used, so a count of 3 with no values adds nothing.
  c.PutUnsInteger4Array(tagVersionInfo, nullptr, 3, false);
  EXPECT_EQ(c.GetCount(), 0);
  const uint32_t values[] = {1, 5};
  c.PutUnsInteger4Array(tagVersionInfo, values, 2, false);
  ASSERT_EQ(c.GetCount(), 1);
  auto* vector = static_cast<CPQDIF_E_Vector*>(c.GetAt(0));
  EXPECT_EQ(vector->GetTag(), tagVersionInfo);
  EXPECT_EQ(vector->GetPhysicalType(), ID_PHYS_TYPE_UNS_INTEGER4);
  ASSERT_EQ(vector->Count(), 2);
  // Each value takes 4 bytes, so the second one starts at byte 4.
  EXPECT_EQ(DecodeFixed32(vector->GetData() + 4), 5u);
}

}  // namespace
}  // namespace corvalt
