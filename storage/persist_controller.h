// CPQDIF_PersistController: one PQDIF file's list of records, handed out
// by index. The controller owns its records.
#ifndef CORVALT_STORAGE_PERSIST_CONTROLLER_H_
#define CORVALT_STORAGE_PERSIST_CONTROLLER_H_

#include <cstdint>

#include "storage/pointer_array.h"

namespace corvalt {

class CPQDIF_R_General;
struct TIMESTAMPPQDIF;

class CPQDIF_PersistController {
 public:
  CPQDIF_PersistController();
  virtual ~CPQDIF_PersistController();
  CPQDIF_PersistController(const CPQDIF_PersistController&) = delete;
  CPQDIF_PersistController& operator=(const CPQDIF_PersistController&) = delete;

  virtual int GetRecordCount();
  // Header always, body only if read before; null out of range.
  virtual CPQDIF_R_General* GetRecord(int index);
  virtual CPQDIF_R_General* LoadRecord(int index) = 0;
  // The controller owns the record once this returns true.
  virtual bool InsertRecord(CPQDIF_R_General* record, int index);
  // Takes the entry out without deleting the record.
  virtual bool RemoveRecord(int index);
  // Build a container record and store it as entry 0, deleting the record
  // that held entry 0; they return null.
  virtual CPQDIF_R_General* PutContainerInfo(
      const char* fileName, const TIMESTAMPPQDIF* creation, uint32_t version1,
      uint32_t version2, uint32_t version3, uint32_t version4);
  virtual CPQDIF_R_General* PutContainerProperties(
      const char* language, const char* title, const char* subject,
      const char* author, const char* keywords, const char* comments,
      const char* lastSavedBy, const char* application, const char* security,
      const char* owner, const char* copyright, const char* trademarks,
      const char* notes);

 protected:
  // Deletes every listed record and empties the list.
  void DeleteRecords();
  // Replaces entry 0 with record, deleting the record it held.
  void StoreAsFirst(CPQDIF_R_General* record);

  PointerArray records;
};

}  // namespace corvalt

#endif  // CORVALT_STORAGE_PERSIST_CONTROLLER_H_
