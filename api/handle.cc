// The handle cell and its observation registry.
#include "api/handle.h"

#include <cstdlib>
#include <limits>

namespace corvalt {

int64_t DecodedCapFromEnvironment() {
  const char* text = std::getenv(kMaxDecodedBytesVariable);
  if (text == nullptr || *text == '\0') return -1;
  int64_t cap = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return -1;
    const int digit = *c - '0';
    if (cap > (std::numeric_limits<int64_t>::max() - digit) / 10) return -1;
    cap = cap * 10 + digit;
  }
  return cap;
}

void ReleaseAllObservations(pqdif_handle_cell* cell) {
  cell->observations.clear();
}

void ResetHandle(pqdif_handle_cell* cell) {
  ReleaseAllObservations(cell);
  cell->file.reset();
  cell->file = std::make_unique<reader::FileReader>();
}

reader::ObservationReader* LiveObservation(pqdif_handle h,
                                           pqdif_observation obs) {
  if (h == nullptr || obs == nullptr) return nullptr;
  auto* object = reinterpret_cast<reader::ObservationReader*>(obs);
  return h->observations.count(object) == 0 ? nullptr : object;
}

}  // namespace corvalt
