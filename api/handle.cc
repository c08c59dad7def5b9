// The handle cell and its observation registry.
#include "api/handle.h"

#include "observation/factory.h"
#include "observation/observation_record.h"
#include "storage/flat_file_controller.h"

namespace corvalt {

void ReleaseAllObservations(pqdif_handle_cell* cell) {
  for (CPQDIF_R_Observation* obs : cell->observations) delete obs;
  cell->observations.clear();
}

bool ResetController(pqdif_handle_cell* cell) {
  ReleaseAllObservations(cell);
  cell->recordKinds.Clear();
  delete cell->controller;
  cell->controller = nullptr;
  cell->controller =
      static_cast<CPQDIF_PC_FlatFile*>(CPQDIF_Factory::NewPersistController(0));
  return cell->controller != nullptr;
}

int OpenHandleFromMemory(pqdif_handle h, const void* bytes, int32_t length,
                         std::FILE* trace) {
  if (h == nullptr || !ResetController(h)) return 0;
  return h->controller->ReadHeadersFromMemory(bytes, length, trace) == kWalkOk
             ? 1
             : 0;
}

CPQDIF_R_Observation* LiveObservation(pqdif_handle h, pqdif_observation obs) {
  if (h == nullptr || obs == nullptr) return nullptr;
  auto* object = reinterpret_cast<CPQDIF_R_Observation*>(obs);
  if (h->observations.count(object) == 0) return nullptr;
  return object;
}

}  // namespace corvalt
