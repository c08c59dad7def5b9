// How the zlib processor inflates a body into the stream's output block:
// the one inflate routine (storage/inflate.h) with the processor's passes
// and limit, or zlib's passes alone.
#ifndef CORVALT_STORAGE_INFLATE_PATHS_H_
#define CORVALT_STORAGE_INFLATE_PATHS_H_

#include <cstdint>
#include <optional>

#include "storage/inflate.h"

namespace corvalt {

class CPQDIF_StreamIO;

// Inflates the stream's input block with the one inflate routine, up to
// `limit` bytes (InflateLimit of the stored size when it is negative): the
// output block keeps what was inflated. False only when zlib cannot be set
// up or ended, the input is empty, or output room cannot be had. How the
// stream ended goes to `result` when it is given (untouched for an empty
// input).
bool InflateBlock(CPQDIF_StreamIO* stream,
                  std::optional<InflateResult>* result = nullptr,
                  int64_t limit = -1);

// The same with zlib's passes alone, until zlib reports anything but Z_OK
// or the limit is reached: the block every InflateBlock gives.
bool InflateWithZlib(CPQDIF_StreamIO* stream,
                     std::optional<InflateResult>* result = nullptr,
                     int64_t limit = -1);

}  // namespace corvalt

#endif  // CORVALT_STORAGE_INFLATE_PATHS_H_
