// The exported functions that live on the handle alone.
#include <memory>

#include "api/corvalt.h"
#include "api/frame.h"
#include "api/handle.h"
#include "api/last_error.h"

using corvalt::Guarded;
using corvalt::Refuse;
using corvalt::Reported;

extern "C" {

CORVALT_EXPORT const char* corvalt_version(void) {
  // Static storage, so the returned pointer stays valid as long as the program runs.
  static const char kVersion[] = "corvalt-native-bridge/1.0";
  return kVersion;
}

CORVALT_EXPORT pqdif_handle pqdif_create(void) {
  return Guarded<pqdif_handle>(nullptr, []() -> pqdif_handle {
    auto cell = std::make_unique<pqdif_handle_cell>();
    cell->decodedCap = corvalt::DecodedCapFromEnvironment();
    // The unique_ptr still owns the cell: if the reset throws, the cell is freed and Guarded
    // returns null.
    corvalt::ResetHandle(cell.get());
    return cell.release();
  });
}

// Deleting null does nothing; otherwise the observations go first, then the reader, then the
// image.
CORVALT_EXPORT void pqdif_destroy(pqdif_handle h) { delete h; }

CORVALT_EXPORT int pqdif_close(pqdif_handle h) {
  if (h == nullptr) return 0;
  return Reported(h, 0, [&] {
    corvalt::ResetHandle(h);
    return 1;
  });
}

CORVALT_EXPORT int pqdif_record_count(pqdif_handle h) {
  if (h == nullptr) return -1;
  return Reported(h, -1, [&] {
    // The reader is missing when an earlier reset threw before making a new one.
    if (h->file == nullptr) return Refuse(h, -1, corvalt::kNoReader);
    return h->file->RecordCount();
  });
}

}  // extern "C"
