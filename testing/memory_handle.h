// Test support: opens a memory image on a handle, so that tests feed the
// exported functions bytes they built without writing a file.
#ifndef CORVALT_TESTING_MEMORY_HANDLE_H_
#define CORVALT_TESTING_MEMORY_HANDLE_H_

#include <cstdint>
#include <cstdio>

#include "api/corvalt.h"

namespace corvalt {

// Opens a memory image on the handle, as pqdif_open opens a file: the
// handle is reset, then the same walk runs over the bytes, its trace lines
// going to `trace` (null: nowhere). Returns 1 when the whole chain was
// walked. REQUIRES: bytes outlive the handle's reads.
int OpenHandleFromMemory(pqdif_handle h, const void* bytes, int32_t length,
                         std::FILE* trace);

}  // namespace corvalt

#endif  // CORVALT_TESTING_MEMORY_HANDLE_H_
