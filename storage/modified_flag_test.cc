// Tests of which element operations raise the owner record's modified
// flag and which leave it alone.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "elements/collection.h"
#include "elements/scalar.h"
#include "elements/timestamp.h"
#include "elements/vector.h"
#include "storage/record.h"
#include "tags/tag_ids.h"
#include "testing/test_tags.h"

namespace corvalt {
namespace {

// A root owned by a record, holding one element of each kind.
struct OwnedTree {
  // Runs element operations on small trees and checks whether the owning record's modified flag
  // went up. The table test builds a fresh tree for each operation, with the root's owner set
  // before the children are added and the flag cleared at the end of the constructor. The
  // remaining tests follow the owner as it passes down to nested elements, and change elements
  // that have no owner.
  OwnedTree() {
    scalar->SetValue(ID_PHYS_TYPE_UNS_INTEGER4, kValue);
    uns4->SetUnsInteger4Array(kValues, 2);
    real8->SetPhysicalType(ID_PHYS_TYPE_REAL8);
    // Two values, so that index 0 exists for the cases that read or write it.
    real8->SetCount(2);
    text->SetPhysicalType(ID_PHYS_TYPE_CHAR1);
    text->SetText("ab");
    root.SetOwner(&record);
    root.Add(scalar);
    root.Add(uns4);
    root.Add(real8);
    root.Add(text);
    root.Add(inner);
    // Adding to an owned root raises the flag, so this has to come after the last Add.
    record.SetModified(false);
  }

  static constexpr uint8_t kValue[16] = {7};
  static constexpr uint32_t kValues[2] = {1, 2};
  // Declared before root and so destroyed after it: the owner that the tree points to outlives the
  // tree.
  CPQDIF_R_General record;
  CPQDIF_E_Collection root;
  // The tests keep using these pointers after root has taken the elements, and never delete them.
  CPQDIF_E_Scalar* scalar = new CPQDIF_E_Scalar();
  CPQDIF_E_Vector* uns4 = new CPQDIF_E_Vector();
  CPQDIF_E_Vector* real8 = new CPQDIF_E_Vector();
  CPQDIF_E_Vector* text = new CPQDIF_E_Vector();
  CPQDIF_E_Collection* inner = new CPQDIF_E_Collection();
};

TEST(ModifiedFlag, RaisedByChangesAndNotBySettersThatKeepTheType) {
  struct Case {
    const char* operation;
    std::function<void(OwnedTree&)> run;
    bool raises;
  };
  // Some cases capture these locals by reference, so they must live until the loop over the table
  // is done.
  const TIMESTAMPPQDIF time;
  const uint32_t values[] = {3, 4};
  const uint8_t bytes[16] = {1, 2, 3, 4};
  // Tag changes, SetValue and adding elements raise the flag. On a vector, a setter raises it only
  // when it changes the physical type: SetUnsInteger4Array leaves it alone on uns4 but raises it
  // on real8, and SetReal8At does the reverse. New counts, texts or values of the same type go
  // unflagged, as does SetTimestamp on the scalar.
  const Case kCases[] = {
      {"SetTag on a scalar", [](OwnedTree& t) { t.scalar->SetTag(Tag(1)); },
       true},
      {"SetTag on a vector", [](OwnedTree& t) { t.uns4->SetTag(Tag(1)); },
       true},
      {"SetTag on a collection", [](OwnedTree& t) { t.inner->SetTag(Tag(1)); },
       true},
      {"SetPhysicalType with a new type on a scalar",
       [](OwnedTree& t) { t.scalar->SetPhysicalType(ID_PHYS_TYPE_REAL4); },
       true},
      {"SetPhysicalType with the current type on a scalar",
       [](OwnedTree& t) {
         // The scalar already has this type from the constructor, yet the flag goes up; the same
         // call on a vector leaves it down.
         t.scalar->SetPhysicalType(ID_PHYS_TYPE_UNS_INTEGER4);
       },
       true},
      {"SetPhysicalType on a collection",
       [](OwnedTree& t) { t.inner->SetPhysicalType(ID_PHYS_TYPE_REAL4); },
       true},
      {"SetPhysicalType with a new type on a vector",
       [](OwnedTree& t) { t.uns4->SetPhysicalType(ID_PHYS_TYPE_REAL8); }, true},
      {"SetPhysicalType with the current type on a vector",
       [](OwnedTree& t) { t.uns4->SetPhysicalType(ID_PHYS_TYPE_UNS_INTEGER4); },
       false},
      {"SetValue",
       [&](OwnedTree& t) { t.scalar->SetValue(ID_PHYS_TYPE_INTEGER2, bytes); },
       true},
      {"SetTimestamp", [&](OwnedTree& t) { t.scalar->SetTimestamp(time); },
       false},
      {"SetCount", [](OwnedTree& t) { t.uns4->SetCount(5); }, false},
      {"SetText", [](OwnedTree& t) { t.text->SetText("changed"); }, false},
      {"SetUnsInteger4Array on an UNS_INTEGER4 vector",
       [&](OwnedTree& t) { t.uns4->SetUnsInteger4Array(values, 2); }, false},
      {"SetUnsInteger4Array on another type",
       [&](OwnedTree& t) { t.real8->SetUnsInteger4Array(values, 2); }, true},
      {"SetReal8At on a REAL8 vector",
       [](OwnedTree& t) { t.real8->SetReal8At(0, 1.5); }, false},
      {"SetReal8At on another type",
       [](OwnedTree& t) { t.uns4->SetReal8At(0, 1.5); }, true},
      {"Add", [](OwnedTree& t) { t.root.Add(new CPQDIF_E_Scalar()); }, true},
      {"Add to a nested collection",
       [](OwnedTree& t) { t.inner->Add(new CPQDIF_E_Vector()); }, true},
      {"AddOrReplace",
       [](OwnedTree& t) { t.root.AddOrReplace(new CPQDIF_E_Scalar()); }, true},
      {"PutTimestamp",
       [&](OwnedTree& t) { t.root.PutTimestamp(tagTimeStart, time, false); },
       true},
      {"PutText", [](OwnedTree& t) { t.root.PutText(Tag(2), "x", true); },
       true},
      {"PutText without text",
       [](OwnedTree& t) { t.root.PutText(Tag(2), nullptr, true); }, false},
      {"PutUnsInteger4Array",
       [&](OwnedTree& t) {
         // Goes through the nested collection, so the flag is reached through the owner that inner
         // got when it was added to root.
         t.inner->PutUnsInteger4Array(Tag(3), values, 2, false);
       },
       true},
      {"SetOwner with the same record",
       [](OwnedTree& t) { t.root.SetOwner(&t.record); }, false},
      {"reads",
       [](OwnedTree& t) {
         // The values read are ignored; the case is only about the flag staying down.
         int type;
         uint8_t value[16];
         std::string s;
         double d;
         t.scalar->GetValue(type, value);
         t.text->GetText(s);
         t.real8->GetReal8At(0, d);
         t.uns4->GetValueAsReal8(1, d);
         t.root.Find(Tag(0), -1);
         t.root.GetAt(0);
       },
       false},
  };
  for (const Case& c : kCases) {
    // A new tree each time, since an operation may change types and leave the flag up for the next
    // case.
    OwnedTree tree;
    ASSERT_FALSE(tree.record.IsModified());
    c.run(tree);
    // The operation's name is printed on failure, as all cases share this line.
    EXPECT_EQ(tree.record.IsModified(), c.raises) << c.operation;
  }
}

TEST(ModifiedFlag, AddGivesTheWholeSubtreeTheOwner) {
  CPQDIF_R_General record;
  CPQDIF_E_Collection root;
  root.SetOwner(&record);
  auto* middle = new CPQDIF_E_Collection();
  auto* leaf = new CPQDIF_E_Scalar();
  // The leaf joins while middle has no owner, so it gets none either. Adding middle to the owned
  // root must then reach two levels down.
  middle->Add(leaf);
  EXPECT_EQ(leaf->GetOwner(), nullptr);
  root.Add(middle);
  EXPECT_EQ(middle->GetOwner(), &record);
  EXPECT_EQ(leaf->GetOwner(), &record);
  // Adding middle raised the flag; clearing it leaves the SetTag on the leaf as the only possible
  // cause below.
  record.SetModified(false);
  leaf->SetTag(Tag(4));
  EXPECT_TRUE(record.IsModified());
}

TEST(ModifiedFlag, SetOwnerReachesTheSubtreeWithoutRaisingTheFlag) {
  CPQDIF_R_General first;
  CPQDIF_R_General second;
  CPQDIF_E_Collection root;
  auto* middle = new CPQDIF_E_Collection();
  auto* leaf = new CPQDIF_E_Vector();
  middle->Add(leaf);
  root.Add(middle);
  root.SetOwner(&first);
  // The flag is not cleared in this test, so this also relies on a new record starting unmodified.
  EXPECT_FALSE(first.IsModified());
  root.SetOwner(&second);
  EXPECT_EQ(leaf->GetOwner(), &second);
  // A vector raises the flag only when its type changes, so this relies on a new vector not being
  // REAL8 already. The change must reach the second owner alone.
  leaf->SetPhysicalType(ID_PHYS_TYPE_REAL8);
  EXPECT_TRUE(second.IsModified());
  EXPECT_FALSE(first.IsModified());
}

TEST(ModifiedFlag, ElementsWithoutOwnerChangeFreely) {
  CPQDIF_E_Collection root;
  root.SetTag(Tag(1));
  root.PutText(Tag(2), "x", false);
  auto* child = root.GetAt(0);
  EXPECT_EQ(child->GetOwner(), nullptr);
  // With a null owner there is no record to flag, but the change must still take effect, as the
  // tag read back below shows.
  child->SetTag(Tag(3));
  child->SetPhysicalType(ID_PHYS_TYPE_CHAR2);
  EXPECT_EQ(child->GetTag(), Tag(3));
}

}  // namespace
}  // namespace corvalt
