// Storing the reason of a failed call on its handle.
#include "api/last_error.h"

#include "api/query_failure.h"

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

void CompleteUnreadBody(pqdif_handle h) noexcept {
  if (h->unreadBody < 0 || h->file == nullptr) return;
  const int index = h->unreadBody;
  h->unreadBody = -1;
  try {
    h->lastError = UnreadBodyFailure(*h->file, index);
  } catch (...) {
    // The short reason stays.
  }
}

}  // namespace corvalt
