// The handle cell behind a pqdif_handle: the reader of the handle's
// current file and the registry of observations handed out and not yet
// released.
#ifndef CORVALT_API_HANDLE_H_
#define CORVALT_API_HANDLE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "api/corvalt.h"
#include "reader/decoded_cap.h"
#include "reader/file_reader.h"
#include "reader/observation_reader.h"

struct pqdif_handle_cell {
  // The copy of the memory image that the file reads, when a memory image
  // was opened; declared before the file, so that it outlives the reader.
  std::vector<uint8_t> image;
  std::unique_ptr<corvalt::reader::FileReader> file;
  // Every observation this handle handed out and has not released; only
  // these are accepted by the observation functions. Declared after the
  // file, so that they go before the records they read.
  std::unordered_map<corvalt::reader::ObservationReader*,
                     std::unique_ptr<corvalt::reader::ObservationReader>>
      observations;
  // The host's cap on the body bytes one opened file may decode, read
  // from the environment when the handle is made; negative: none.
  int64_t decodedCap = -1;
  // Where the walk's trace lines go: standard output until the host
  // chooses, then the host's function, or nowhere for a null one.
  bool traceChosen = false;
  pqdif_trace_fn traceFn = nullptr;
  void* traceContext = nullptr;
  // Why the last failing call on the handle failed; empty after a success.
  std::string lastError;
  // When that call was a request whose body could not be read: the
  // record, whose losses are put into lastError only when the host asks,
  // since finding them costs a look at every record. -1 otherwise.
  int unreadBody = -1;
};

namespace corvalt {

// Releases every live observation of the handle.
void ReleaseAllObservations(pqdif_handle_cell* cell);

// Releases the observations and replaces the reader with a fresh one of
// no file (and drops the memory image it read). Throws std::bad_alloc (leaving
// the cell without a reader) when none can be made.
void ResetHandle(pqdif_handle_cell* cell);

// The observation behind obs when it is live on h, else null.
reader::ObservationReader* LiveObservation(pqdif_handle h,
                                           pqdif_observation obs);

}  // namespace corvalt

#endif  // CORVALT_API_HANDLE_H_
