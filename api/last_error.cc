// Storing the reason of a failed call on its handle.
#include "api/last_error.h"

namespace corvalt {

void NoteFailure(pqdif_handle h, const char* reason) noexcept {
  try {
    h->lastError = reason;
  } catch (...) {
    h->lastError.clear();
  }
}

void NoteFailure(pqdif_handle h, const std::string& reason) noexcept {
  NoteFailure(h, reason.c_str());
}

}  // namespace corvalt
