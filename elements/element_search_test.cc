// Tests of the lookups of children by tag and element type.
#include "elements/element_search.h"

#include <gtest/gtest.h>

#include "elements/collection.h"
#include "elements/scalar.h"
#include "elements/vector.h"
#include "tags/tag_ids.h"

namespace corvalt {
namespace {

// A collection holding, under one tag, a scalar and then a vector, plus a
// nested collection.
struct Tree {
  // The scalar goes in before the vector under the same tag, and the lookup with type -1 below
  // relies on that order.
  Tree() {
    scalar->SetTag(tagSeriesScale);
    const uint8_t value[16] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};  // 1.0
    scalar->SetValue(ID_PHYS_TYPE_REAL8, value);
    vector->SetTag(tagSeriesScale);
    collection->SetTag(tagSeriesInstances);
    root.Add(scalar);
    root.Add(vector);
    root.Add(collection);
  }
  CPQDIF_E_Collection root;
  // These initializers run before the constructor body, so the body can already tag the children
  // and add them.
  CPQDIF_E_Scalar* scalar = new CPQDIF_E_Scalar();
  CPQDIF_E_Vector* vector = new CPQDIF_E_Vector();
  CPQDIF_E_Collection* collection = new CPQDIF_E_Collection();
};

TEST(ElementSearch, FindsEachElementTypeUnderOneTag) {
  Tree t;
  EXPECT_EQ(FindScalar(&t.root, tagSeriesScale), t.scalar);
  EXPECT_EQ(FindVector(&t.root, tagSeriesScale), t.vector);
  // Type -1 is expected to match whatever the element type, so the child added first under the
  // tag, the scalar, comes back.
  EXPECT_EQ(t.root.Find(tagSeriesScale, -1), t.scalar);
  EXPECT_EQ(FindCollection(&t.root, tagSeriesScale), nullptr);
  EXPECT_EQ(FindCollection(&t.root, tagSeriesInstances), t.collection);
  EXPECT_EQ(FindScalar(&t.root, tagSeriesInstances), nullptr);
}

TEST(ElementSearch, NullParentGivesNothing) {
  // 0x5A is a marker: it must survive the refused read, which shows that the buffer is not touched
  // on failure.
  uint8_t value[16] = {0x5A};
  EXPECT_EQ(FindCollection(nullptr, tagSeriesScale), nullptr);
  EXPECT_EQ(FindScalar(nullptr, tagSeriesScale), nullptr);
  EXPECT_EQ(FindVector(nullptr, tagSeriesScale), nullptr);
  EXPECT_FALSE(
      GetScalarOfType(nullptr, tagSeriesScale, ID_PHYS_TYPE_REAL8, value));
  EXPECT_EQ(value[0], 0x5A);
}

TEST(ElementSearch, GetScalarOfTypeNeedsTheExactType) {
  Tree t;
  uint8_t value[16] = {};
  ASSERT_TRUE(
      GetScalarOfType(&t.root, tagSeriesScale, ID_PHYS_TYPE_REAL8, value));
  // 1.0 is 0x3FF0000000000000, so in little-endian order 0x3F is byte 7 and 0xF0 is byte 6.
  EXPECT_EQ(value[7], 0x3F);
  EXPECT_EQ(value[6], 0xF0);
  // The tag matches here but the stored type is REAL8, and no narrowing to REAL4 is tried.
  EXPECT_FALSE(
      GetScalarOfType(&t.root, tagSeriesScale, ID_PHYS_TYPE_REAL4, value));
  // No child of the tree carries this tag.
  EXPECT_FALSE(
      GetScalarOfType(&t.root, tagSeriesOffset, ID_PHYS_TYPE_REAL8, value));
  // A collection under the tag is not a scalar.
  EXPECT_FALSE(GetScalarOfType(&t.root, tagSeriesInstances, 0, value));
}

}  // namespace
}  // namespace corvalt
