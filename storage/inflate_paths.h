// How the zlib processor inflates a body into the stream's output block:
// zlib's own inflate in passes, within a limit on the inflated size.
#ifndef CORVALT_STORAGE_INFLATE_PATHS_H_
#define CORVALT_STORAGE_INFLATE_PATHS_H_

#include <cstdint>

namespace corvalt {

class CPQDIF_StreamIO;

// Room reserved per zlib pass: 4 times the stored size, at least 32 KiB.
int64_t InflatePassSize(int32_t storedSize);

// How far one body may inflate: 64 times its stored size and at least
// 64 MiB, within what a stream block can hold.
int64_t InflateLimit(int32_t storedSize);

// Inflates the stream's input block in passes until zlib reports anything
// but Z_OK or the limit is reached; the output block keeps what was
// inflated. False only when zlib cannot be set up or ended, the input is
// empty, or output room cannot be had.
bool InflateWithZlib(CPQDIF_StreamIO* stream);

}  // namespace corvalt

#endif  // CORVALT_STORAGE_INFLATE_PATHS_H_
