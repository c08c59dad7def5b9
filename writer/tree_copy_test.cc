// Tests of tree copies and comparisons: every element, tag and value
// byte, children in their order; copies that outlive what they copied.
#include "writer/tree_copy.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "elements/collection.h"
#include "elements/element_search.h"
#include "elements/scalar.h"
#include "elements/vector.h"
#include "reader/file_reader.h"
#include "testing/file_builder.h"

namespace corvalt {
namespace writer {
namespace {

// Three scalars in Sample carry this tag, each with another physical type, which makes the order
// among equal tags visible.
const GUID kUnknown = GuidLiteral("12345678-0000-4000-8000-00000000abcd");

// Covers nested collections, an empty one, and a scalar of type 0 without bytes.
// SameTreeSeesEveryDifference picks children by their position here, so moving one changes what it
// tests.
testfile::Record Sample() {
  using namespace testfile;
  return Record{
      tagRecObservation,
      {Vector(tagObservationName, Text("name")), Scalar(kUnknown, Int4(-9)),
       Scalar(kUnknown, Real8(1.5)),
       Collection(tagChannelInstances,
                  {Collection(tagOneChannelInst,
                              {Scalar(tagChannelDefnIdx, Uns4(2)),
                               Vector(tagSeriesValues,
                                      Array(ID_PHYS_TYPE_INTEGER2, {1, -2}))}),
                   Collection(tagOneChannelInst, {})}),
       Scalar(tagTimeStart, Time(45000, 12.25)), Scalar(kUnknown, Raw(0, {}))}};
}

TEST(TreeCopy, ACopyHoldsTheSameElementsInTheSameOrder) {
  auto tree = testfile::BuildTree(Sample());
  auto copy = CopyTree(*tree);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(SameTree(*tree, *copy));
  EXPECT_EQ(copy->GetCount(), tree->GetCount());
  // Equal tags keep their order: the INTEGER4 before the REAL8.
  std::vector<int> types;
  for (int i = 0; i < copy->GetCount(); ++i) {
    if (copy->GetAt(i)->GetTag() == kUnknown) {
      types.push_back(copy->GetAt(i)->GetPhysicalType());
    }
  }
  // The closing 0 is the type of the Raw(0, {}) scalar, the last child of Sample.
  EXPECT_EQ(types,
            (std::vector<int>{ID_PHYS_TYPE_INTEGER4, ID_PHYS_TYPE_REAL8, 0}));
}

TEST(TreeCopy, ACopyOwnsTheValuesItsOriginalBorrowed) {
  // A record read from a file borrows its vectors' values from its body.
  testfile::BuiltFile built = testfile::Build(testfile::OneSeriesFile(
      testfile::Array(ID_PHYS_TYPE_REAL8, {1.0, 2.0, 3.0})));
  ASSERT_TRUE(built.ok);
  std::unique_ptr<CPQDIF_E_Collection> copy;
  {
    // bytes and file both end with this block while copy lives on, so the values checked below can
    // no longer come from the buffer the file was opened on.
    const std::vector<uint8_t> bytes = built.bytes;
    auto file =
        reader::FileReader::OpenMemory(bytes.data(), int32_t(bytes.size()));
    // Record numbers run one ahead of the layout's list: the observation, records[2] there, is
    // record 3.
    const CPQDIF_E_Collection* body = file->RecordBody(3);
    ASSERT_NE(body, nullptr);
    copy = CopyTree(*body);
  }
  const CPQDIF_E_Collection* channels =
      FindCollection(copy.get(), tagChannelInstances);
  const auto* channel =
      static_cast<const CPQDIF_E_Collection*>(channels->GetAt(0));
  const auto* series = static_cast<const CPQDIF_E_Collection*>(
      FindCollection(channel, tagSeriesInstances)->GetAt(0));
  const CPQDIF_E_Vector* values = FindVector(series, tagSeriesValues);
  ASSERT_NE(values, nullptr);
  EXPECT_FALSE(values->IsBorrowed());
  double v = 0;
  // Index 2 is the last of the three values, so the copy must reach to the end of the vector.
  ASSERT_TRUE(values->GetReal8At(2, v));
  EXPECT_EQ(v, 3.0);
}

TEST(TreeCopy, SameTreeSeesEveryDifference) {
  using namespace testfile;
  const Record base = Sample();
  // Five copies of the base, each changed in one respect, so that every comparison has a single
  // reason to fail.
  std::vector<Record> changed(5, base);
  // The text keeps its length, so only the byte comparison can tell.
  changed[0].children[0] = Vector(tagObservationName, Text("nAme"));
  // As UNS_INTEGER4, -9 is 4294967287, the same four bytes; only the physical type differs.
  changed[1].children[1] = Scalar(kUnknown, Uns4(uint32_t(-9)));  // type
  changed[2].children[4] = Scalar(tagTimeStart, Time(45000, 12.5));
  // Replaces the empty second channel instance with an empty collection of another tag, so only
  // the tag differs.
  changed[3].children[3].children[1] = Collection(tagOneSeriesInstance, {});
  std::swap(changed[4].children[1], changed[4].children[2]);  // order
  auto tree = BuildTree(base);
  for (size_t i = 0; i < changed.size(); ++i) {
    EXPECT_FALSE(SameTree(*tree, *BuildTree(changed[i]))) << i;
  }
  // Two separate builds of one record compare equal, so the differences above come from the
  // changes and not from the building.
  EXPECT_TRUE(SameTree(*tree, *BuildTree(base)));
}

}  // namespace
}  // namespace writer
}  // namespace corvalt
