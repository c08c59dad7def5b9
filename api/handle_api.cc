// The exported functions that live on the handle alone.
#include <new>

#include "api/corvalt.h"
#include "api/frame.h"
#include "api/handle.h"
#include "storage/flat_file_controller.h"

using corvalt::Guarded;

extern "C" {

CORVALT_EXPORT const char* corvalt_version(void) {
  static const char kVersion[] = "corvalt-native-bridge/1.0";
  return kVersion;
}

CORVALT_EXPORT pqdif_handle pqdif_create(void) {
  return Guarded<pqdif_handle>(nullptr, []() -> pqdif_handle {
    auto* cell = new pqdif_handle_cell;
    if (!corvalt::ResetController(cell)) {
      delete cell;
      return nullptr;
    }
    return cell;
  });
}

CORVALT_EXPORT void pqdif_destroy(pqdif_handle h) {
  if (h == nullptr) return;
  corvalt::ReleaseAllObservations(h);
  delete h->controller;
  delete h;
}

CORVALT_EXPORT int pqdif_close(pqdif_handle h) {
  if (h == nullptr) return 0;
  return Guarded(0, [&] { return corvalt::ResetController(h) ? 1 : 0; });
}

CORVALT_EXPORT int pqdif_record_count(pqdif_handle h) {
  if (h == nullptr || h->controller == nullptr) return -1;
  return Guarded(-1, [&] { return h->controller->GetRecordCount(); });
}

}  // extern "C"
