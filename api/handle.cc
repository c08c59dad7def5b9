// The handle cell and its observation registry.
#include "api/handle.h"

namespace corvalt {

void ReleaseAllObservations(pqdif_handle_cell* cell) {
  cell->observations.clear();
}

void ResetHandle(pqdif_handle_cell* cell) {
  ReleaseAllObservations(cell);
  // The reader goes before the image, because it reads those bytes.
  cell->file.reset();
  // Swapping with an empty vector frees the storage, which clear() would keep.
  std::vector<uint8_t>().swap(cell->image);
  cell->file = std::make_unique<reader::FileReader>();
}

reader::ObservationReader* LiveObservation(pqdif_handle h,
                                           pqdif_observation obs) {
  if (h == nullptr || obs == nullptr) return nullptr;
  auto* object = reinterpret_cast<reader::ObservationReader*>(obs);
  // The lookup compares pointer values only, so a stale obs is not dereferenced.
  return h->observations.count(object) == 0 ? nullptr : object;
}

}  // namespace corvalt
