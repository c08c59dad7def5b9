// The handle cell behind a pqdif_handle: the current persist controller
// and the registry of observations handed out and not yet released.
#ifndef CORVALT_API_HANDLE_H_
#define CORVALT_API_HANDLE_H_

#include <cstdint>
#include <cstdio>
#include <unordered_set>

#include "api/corvalt.h"
#include "api/record_kinds.h"

namespace corvalt {
class CPQDIF_PC_FlatFile;
class CPQDIF_R_Observation;
}  // namespace corvalt

struct pqdif_handle_cell {
  corvalt::CPQDIF_PC_FlatFile* controller = nullptr;
  // Every observation this handle handed out and has not released; only
  // these are accepted by the observation functions.
  std::unordered_set<corvalt::CPQDIF_R_Observation*> observations;
  // Where the context records of the controller's file lie.
  corvalt::RecordKinds recordKinds;
};

namespace corvalt {

// Releases every live observation of the handle.
void ReleaseAllObservations(pqdif_handle_cell* cell);

// Releases the observations and replaces the controller with a fresh one;
// false (cell without a controller) when none can be made.
bool ResetController(pqdif_handle_cell* cell);

// Opens a memory image on the handle, as pqdif_open opens a file: the
// handle is reset, then the same walk runs over the bytes. Returns 1 when
// the whole chain was walked. REQUIRES: bytes outlive the handle's reads.
int OpenHandleFromMemory(pqdif_handle h, const void* bytes, int32_t length,
                         std::FILE* trace);

// The observation behind obs when it is live on h, else null.
CPQDIF_R_Observation* LiveObservation(pqdif_handle h, pqdif_observation obs);

}  // namespace corvalt

#endif  // CORVALT_API_HANDLE_H_
