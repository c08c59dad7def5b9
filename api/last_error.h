// The frame of an exported function that takes a handle and keeps the
// reason of its failure there for pqdif_last_error: the reason is cleared
// when the call starts, the body records it where it fails, and an
// exception gives the failure value with its own reason.
#ifndef CORVALT_API_LAST_ERROR_H_
#define CORVALT_API_LAST_ERROR_H_

#include <new>
#include <string>

#include "api/handle.h"

namespace corvalt {

// The reason of every call on a handle whose close ran out of memory.
constexpr char kNoReader[] =
    "the handle holds no reader since a close ran out of memory; only "
    "pqdif_destroy serves";

// Records why the call on h fails. Never throws: when the text cannot be
// stored, the reason is left empty.
void NoteFailure(pqdif_handle h, const std::string& reason) noexcept;
void NoteFailure(pqdif_handle h, const char* reason) noexcept;

// Records the reason and gives `failure`, for `return Refuse(h, 0, ...)`.
template <typename R>
R Refuse(pqdif_handle h, R failure, const std::string& reason) {
  NoteFailure(h, reason);
  return failure;
}

// Completes the reason of a request whose body could not be read with
// what the file lost there, now that the host asks for it.
void CompleteUnreadBody(pqdif_handle h) noexcept;

// Runs body on h inside the exception boundary. A body that returns
// `failure` without a reason gets a general one, so that a failure never
// reads as a success. REQUIRES: h is non-null.
template <typename R, typename F>
R Reported(pqdif_handle h, R failure, F&& body) noexcept {
  // clear() keeps the capacity and never allocates.
  h->lastError.clear();
  h->unreadBody = -1;
  try {
    R result = body();
    if (result == failure && h->lastError.empty()) {
      NoteFailure(h, "the call failed");
    }
    return result;
  } catch (const std::bad_alloc&) {
    NoteFailure(h, "out of memory");
  } catch (...) {
    NoteFailure(h, "internal error");
  }
  return failure;
}

}  // namespace corvalt

#endif  // CORVALT_API_LAST_ERROR_H_
