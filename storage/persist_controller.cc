// The persist controller's record list and the two operations that build
// container records.
#include "storage/persist_controller.h"

#include <memory>
#include <new>

#include "elements/collection.h"
#include "elements/element_factory.h"
#include "elements/timestamp.h"
#include "storage/record.h"
#include "storage/storage_factory.h"
#include "tags/tag_ids.h"

namespace corvalt {

namespace {

// Keeps a list of records it owns and builds container records for the first entry. Records come
// in through InsertRecord or StoreAsFirst; those still listed when the controller is destroyed are
// deleted with it. Both Put methods take the same path: allocate a record and a root, fill the
// root, join the two and replace entry 0.
constexpr int32_t kRecordListGrowBy = 8;

// A container record and the root it is about to get.
struct NewContainer {
  // Either allocation may give null, so ok() must be checked before the root is filled or Finish
  // is called.
  NewContainer()
      : record(NewRecord(1)),
        root(
            static_cast<CPQDIF_E_Collection*>(NewElement(kElementCollection))) {
  }
  bool ok() const { return record != nullptr && root != nullptr; }
  // Hands the filled root to the record, and the record to the caller.
  CPQDIF_R_General* Finish() {
    // The root moves into the record first, then the record to the caller, so the holders are
    // empty and free nothing afterwards.
    record->SetRoot(root.release());
    return record.release();
  }

  // Until Finish runs these own both objects, so an early return or an exception while filling
  // frees them.
  std::unique_ptr<CPQDIF_R_General> record;
  std::unique_ptr<CPQDIF_E_Collection> root;
};

}  // namespace

CPQDIF_PersistController::CPQDIF_PersistController() {
  records.SetSize(0, kRecordListGrowBy);
}

CPQDIF_PersistController::~CPQDIF_PersistController() { DeleteRecords(); }

void CPQDIF_PersistController::DeleteRecords() {
  for (int32_t i = 0; i < records.GetSize(); ++i) {
    delete static_cast<CPQDIF_R_General*>(records.GetAt(i));
  }
  // Emptied after the deletes, so no dangling pointers stay listed and a second call finds nothing
  // to delete.
  records.SetSize(0, -1);
}

int CPQDIF_PersistController::GetRecordCount() { return records.GetSize(); }

CPQDIF_R_General* CPQDIF_PersistController::GetRecord(int index) {
  return static_cast<CPQDIF_R_General*>(records.GetAt(index));
}

bool CPQDIF_PersistController::InsertRecord(CPQDIF_R_General* record,
                                            int index) {
  // An index equal to the size is allowed and appends: with 3 records, 0 to 3 are valid. After
  // false the caller still owns the record.
  if (index < 0 || index > records.GetSize()) return false;
  return records.InsertAt(index, record, 1);
}

bool CPQDIF_PersistController::RemoveRecord(int index) {
  if (index < 0 || index >= records.GetSize()) return false;
  // Only the entry goes; a caller that wants to free the record must fetch its pointer beforehand.
  records.RemoveAt(index);
  return true;
}

// Takes ownership of record in every case: when it cannot be stored it is deleted here before the
// exception leaves.
void CPQDIF_PersistController::StoreAsFirst(CPQDIF_R_General* record) {
  CPQDIF_R_General* replaced = GetRecord(0);
  // Without this check, storing the record that is already first would delete it while it is still
  // listed.
  if (replaced == record) return;
  if (!records.SetAt(0, record)) {
    delete record;
    throw std::bad_alloc();
  }
  // Deleted only once the new record is in place. On an empty list this is null, and the delete
  // does nothing.
  delete replaced;
}

CPQDIF_R_General* CPQDIF_PersistController::PutContainerInfo(
    const char* fileName, const TIMESTAMPPQDIF* creation, uint32_t version1,
    uint32_t version2, uint32_t version3, uint32_t version4) {
  NewContainer container;
  if (!container.ok()) return nullptr;
  CPQDIF_E_Collection* root = container.root.get();
  root->PutText(tagFileName, fileName, true);
  // Without a creation time there are no 12 bytes to store.
  if (creation != nullptr) root->PutTimestamp(tagCreation, *creation, true);
  const uint32_t versions[4] = {version1, version2, version3, version4};
  root->PutUnsInteger4Array(tagVersionInfo, versions, 4, true);
  // The former entry 0 goes as a whole; nothing of it is merged into the new record.
  StoreAsFirst(container.Finish());
  // Null on success too, so the result does not tell success from a failed allocation; the new
  // record is reached through GetRecord(0).
  return nullptr;
}

CPQDIF_R_General* CPQDIF_PersistController::PutContainerProperties(
    const char* language, const char* title, const char* subject,
    const char* author, const char* keywords, const char* comments,
    const char* lastSavedBy, const char* application, const char* security,
    const char* owner, const char* copyright, const char* trademarks,
    const char* notes) {
  NewContainer container;
  if (!container.ok()) return nullptr;
  // Pairs each tag with its argument, in the order the texts are put into the root. The tags are
  // held by reference, so no GUID is copied.
  const struct {
    const GUID& tag;
    const char* text;
  } texts[] = {
      {tagLanguage, language},
      {tagTitle, title},
      {tagSubject, subject},
      {tagAuthor, author},
      {tagKeywords, keywords},
      {tagComments, comments},
      {tagLastSavedBy, lastSavedBy},
      {tagApplication, application},
      {tagSecurity, security},
      {tagOwner, owner},
      {tagCopyright, copyright},
      {tagTrademarks, trademarks},
      {tagNotes, notes},
  };
  for (const auto& t : texts) container.root->PutText(t.tag, t.text, true);
  StoreAsFirst(container.Finish());
  return nullptr;
}

}  // namespace corvalt
