// Tests of the controller's record list and of the operations that build
// container records.
#include "storage/persist_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "elements/collection.h"
#include "elements/element_search.h"
#include "elements/scalar.h"
#include "elements/timestamp.h"
#include "elements/vector.h"
#include "storage/flat_file_controller.h"
#include "storage/record.h"
#include "storage/storage_factory.h"
#include "tags/tag_ids.h"

namespace corvalt {
namespace {

// Opens the record list's capacity to the test.
class ControllerProbe : public CPQDIF_PC_FlatFile {
 public:
  int32_t ListCapacity() const { return records.capacity; }
};

// A record that reports its own deletion.
class TrackedRecord : public CPQDIF_R_General {
 public:
  // The counter belongs to the test and must outlive the record, since the destructor writes
  // through this pointer.
  explicit TrackedRecord(int* deletions) : deletions_(deletions) {}
  ~TrackedRecord() override { ++*deletions_; }

 private:
  int* deletions_;
};

// Returns an empty string when the record has no vector under the tag, so a caller comparing with
// "" cannot tell a missing element from an empty text.
std::string TextOf(CPQDIF_R_General* r, const GUID& tag) {
  std::string text;
  CPQDIF_E_Vector* v = FindVector(r->GetRoot(), tag);
  if (v != nullptr) v->GetText(text);
  return text;
}

TEST(PersistController, FactoryMakesAFlatFileControllerForKindZeroOnly) {
  std::unique_ptr<CPQDIF_PersistController> c(NewPersistController(0));
  EXPECT_NE(dynamic_cast<CPQDIF_PC_FlatFile*>(c.get()), nullptr);
  EXPECT_EQ(NewPersistController(1), nullptr);
  EXPECT_EQ(NewPersistController(-1), nullptr);
}

TEST(PersistController, NewControllerListsNothing) {
  CPQDIF_PC_FlatFile c;
  EXPECT_EQ(c.GetRecordCount(), 0);
  EXPECT_EQ(c.GetRecord(0), nullptr);
  EXPECT_EQ(c.GetRecord(-1), nullptr);
  EXPECT_EQ(c.LoadRecord(0), nullptr);
}

// The list's storage starts at 16 entries and grows to the needed count plus a step. With a step
// of 8, the 17th record makes 17 + 8 = 25 and the 26th makes 26 + 8 = 34; the array's default step
// of 16 would give 33 at the first growth.
TEST(PersistController, ListGrowsEightBeyondTheNeed) {
  ControllerProbe c;
  EXPECT_EQ(c.ListCapacity(), 16);
  for (int i = 0; i < 16; ++i) {
    ASSERT_TRUE(c.InsertRecord(NewRecord(0), i));
  }
  EXPECT_EQ(c.ListCapacity(), 16);
  c.InsertRecord(NewRecord(0), 16);
  EXPECT_EQ(c.ListCapacity(), 25);
  for (int i = 17; i < 25; ++i) c.InsertRecord(NewRecord(0), i);
  EXPECT_EQ(c.ListCapacity(), 25);
  c.InsertRecord(NewRecord(0), 25);
  EXPECT_EQ(c.ListCapacity(), 34);
  EXPECT_EQ(c.GetRecordCount(), 26);
}

TEST(PersistController, InsertRecordTakesIndicesUpToTheCount) {
  CPQDIF_PC_FlatFile c;
  CPQDIF_R_General* a = NewRecord(1);
  CPQDIF_R_General* b = NewRecord(2);
  CPQDIF_R_General* first = NewRecord(3);
  ASSERT_TRUE(c.InsertRecord(a, 0));
  ASSERT_TRUE(c.InsertRecord(b, 1));  // at the count: appends
  ASSERT_TRUE(c.InsertRecord(first, 0));
  // A refused insert does not take the record over, so the test keeps it in a unique_ptr that
  // frees it at the end.
  std::unique_ptr<CPQDIF_R_General> refused(NewRecord(4));
  // With three records listed, index 3 would still append; 4 would leave a gap and is refused.
  EXPECT_FALSE(c.InsertRecord(refused.get(), 4));
  EXPECT_FALSE(c.InsertRecord(refused.get(), -1));
  ASSERT_EQ(c.GetRecordCount(), 3);
  // Inserting at 0 moved a and b up by one without changing their order.
  EXPECT_EQ(c.GetRecord(0), first);
  EXPECT_EQ(c.GetRecord(1), a);
  EXPECT_EQ(c.GetRecord(2), b);
  EXPECT_EQ(c.GetRecord(3), nullptr);
}

TEST(PersistController, RemoveRecordKeepsTheRecordAlive) {
  int deletions = 0;
  auto* removed = new TrackedRecord(&deletions);
  {
    // The inner block ends the controller's life before the final count, so the deletions made by
    // its destructor show up in the counter.
    CPQDIF_PC_FlatFile c;
    CPQDIF_R_General* second = new TrackedRecord(&deletions);
    CPQDIF_R_General* third = new TrackedRecord(&deletions);
    c.InsertRecord(removed, 0);
    c.InsertRecord(second, 1);
    c.InsertRecord(third, 2);
    EXPECT_FALSE(c.RemoveRecord(3));
    EXPECT_FALSE(c.RemoveRecord(-1));
    ASSERT_TRUE(c.RemoveRecord(0));
    ASSERT_EQ(c.GetRecordCount(), 2);
    EXPECT_EQ(c.GetRecord(0), second);
    EXPECT_EQ(c.GetRecord(1), third);
    EXPECT_EQ(deletions, 0);
  }
  // The controller deleted the two it still listed, not the removed one.
  EXPECT_EQ(deletions, 2);
  // Removal left the record to the test, so this is its one delete.
  delete removed;
}

TEST(PersistController, PutContainerInfoBuildsTheFirstRecord) {
  CPQDIF_PC_FlatFile c;
  // 3600.5 is exact in binary floating point, so the seconds can be compared with EXPECT_EQ below.
  TIMESTAMPPQDIF created{40000, 3600.5};
  EXPECT_EQ(c.PutContainerInfo("a.pqd", &created, 1, 5, 7, 9), nullptr);
  ASSERT_EQ(c.GetRecordCount(), 1);
  CPQDIF_R_General* r = c.GetRecord(0);
  GUID tag;
  r->GetTag(tag);
  EXPECT_EQ(tag, tagContainer);
  EXPECT_EQ(TextOf(r, tagFileName), "a.pqd");
  TIMESTAMPPQDIF got;
  CPQDIF_E_Scalar* creation = FindScalar(r->GetRoot(), tagCreation);
  ASSERT_NE(creation, nullptr);
  ASSERT_TRUE(creation->GetTimestamp(got));
  EXPECT_EQ(got.day, 40000u);
  EXPECT_EQ(got.sec, 3600.5);
  CPQDIF_E_Vector* versions = FindVector(r->GetRoot(), tagVersionInfo);
  ASSERT_NE(versions, nullptr);
  EXPECT_EQ(versions->GetPhysicalType(), ID_PHYS_TYPE_UNS_INTEGER4);
  ASSERT_EQ(versions->Count(), 4);
  double v = 0;
  // Index 3 is the last of the four version numbers, the 9 passed as the final argument; it is
  // read as a double though stored as an unsigned 4-byte integer.
  versions->GetValueAsReal8(3, v);
  EXPECT_EQ(v, 9.0);
  EXPECT_EQ(r->GetRoot()->GetOwner(), r);
}

TEST(PersistController, ContainerReplacesAndDeletesEntryZero) {
  int deletions = 0;
  CPQDIF_PC_FlatFile c;
  // A tracked record stands in entry zero so that its replacement shows as one deletion in the
  // counter.
  c.InsertRecord(new TrackedRecord(&deletions), 0);
  CPQDIF_R_General* second = NewRecord(2);
  c.InsertRecord(second, 1);
  // Null texts and a null timestamp add no element, which the two searches below confirm; the
  // record itself is still built.
  c.PutContainerInfo(nullptr, nullptr, 0, 0, 0, 0);
  EXPECT_EQ(deletions, 1);
  ASSERT_EQ(c.GetRecordCount(), 2);
  EXPECT_EQ(c.GetRecord(1), second);
  CPQDIF_R_General* info = c.GetRecord(0);
  EXPECT_EQ(FindVector(info->GetRoot(), tagFileName), nullptr);
  EXPECT_EQ(FindScalar(info->GetRoot(), tagCreation), nullptr);
  c.PutContainerProperties("en", "T", nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr);
  // The record behind info may be deleted by now, as the first entry zero was above, so info is
  // compared as an address and not dereferenced.
  EXPECT_NE(c.GetRecord(0), info);
  EXPECT_EQ(c.GetRecordCount(), 2);
}

TEST(PersistController, PutContainerPropertiesStoresEachText) {
  // The tags stand in the parameter order of PutContainerProperties, so tags[i] belongs to
  // texts[i].
  const GUID* tags[13] = {&tagLanguage,    &tagTitle,       &tagSubject,
                          &tagAuthor,      &tagKeywords,    &tagComments,
                          &tagLastSavedBy, &tagApplication, &tagSecurity,
                          &tagOwner,       &tagCopyright,   &tagTrademarks,
                          &tagNotes};
  const char* texts[13] = {"lang", "title", "subject", "author", "keys",
                           "comm", "saver", "app",     "secure", "owner",
                           "copy", nullptr, "notes"};
  CPQDIF_PC_FlatFile c;
  c.PutContainerProperties(texts[0], texts[1], texts[2], texts[3], texts[4],
                           texts[5], texts[6], texts[7], texts[8], texts[9],
                           texts[10], texts[11], texts[12]);
  CPQDIF_R_General* r = c.GetRecord(0);
  ASSERT_NE(r, nullptr);
  // The null trademarks text adds no child, leaving 13 - 1 = 12.
  ASSERT_EQ(r->GetRoot()->GetCount(), 12);
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(TextOf(r, *tags[i]), texts[i] != nullptr ? texts[i] : "") << i;
  }
  // Children stand in tag order: tagApplication (…23) after tagNotes (…17).
  EXPECT_EQ(r->GetRoot()->GetAt(11)->GetTag(), tagApplication);
}

}  // namespace
}  // namespace corvalt
