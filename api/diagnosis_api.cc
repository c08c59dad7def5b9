// The exported functions that tell a host what the library does and found
// on a handle: where the walk's trace goes, how complete the file read,
// and why the last failing call failed. None of them changes the reason
// of the last failure, so that a host can ask in any order.
#include <string>

#include "api/corvalt.h"
#include "api/frame.h"
#include "api/handle.h"
#include "api/last_error.h"
#include "reader/integrity_text.h"

using corvalt::Guarded;

namespace corvalt {
namespace {

// The walk's failure, then the records' and the file's losses.
std::string IntegrityText(const reader::FileReader& file,
                          const reader::Integrity& integrity) {
  std::string text = reader::WalkFailureText(file);
  const std::string losses = reader::LossLine(file, integrity);
  if (!text.empty() && !losses.empty()) text += "; ";
  return text + losses;
}

}  // namespace
}  // namespace corvalt

extern "C" {

CORVALT_EXPORT int pqdif_set_trace(pqdif_handle h, pqdif_trace_fn fn,
                                   void* context) {
  if (h == nullptr) return 0;
  h->traceChosen = true;
  h->traceFn = fn;
  h->traceContext = context;
  return 1;
}

CORVALT_EXPORT int pqdif_integrity(pqdif_handle h, int* complete, char* text,
                                   int text_size) {
  if (h == nullptr) return 0;
  return Guarded(0, [&] {
    // A handle whose close ran out of memory has read nothing.
    if (h->file == nullptr) {
      corvalt::WriteOptional(complete, 1);
      corvalt::CopyText("", text, text_size);
      return 1;
    }
    const corvalt::reader::Integrity integrity = h->file->CheckIntegrity();
    const std::string losses =
        corvalt::TextRoom(text, text_size) == 0
            ? std::string()
            : corvalt::IntegrityText(*h->file, integrity);
    corvalt::WriteOptional(complete, integrity.Complete() ? 1 : 0);
    corvalt::CopyText(losses, text, text_size);
    return 1;
  });
}

CORVALT_EXPORT int pqdif_last_error(pqdif_handle h, char* text, int text_size) {
  if (h == nullptr) return 0;
  corvalt::CompleteUnreadBody(h);
  corvalt::CopyText(h->lastError, text, text_size);
  return 1;
}

}  // extern "C"
