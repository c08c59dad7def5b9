// Opening a memory image on a handle through the handle cell.
#include "testing/memory_handle.h"

#include "api/frame.h"
#include "api/handle.h"
#include "reader/file_reader.h"
#include "storage/walk_trace.h"

namespace corvalt {

int OpenHandleFromMemory(pqdif_handle h, const void* bytes, int32_t length,
                         std::FILE* trace) {
  if (h == nullptr) return 0;
  return Guarded(0, [&] {
    ResetHandle(h);
    StdioWalkTrace lines(trace);
    h->file =
        reader::FileReader::OpenMemory(bytes, length, &lines, h->decodedCap);
    return h->file->Walked() ? 1 : 0;
  });
}

}  // namespace corvalt
