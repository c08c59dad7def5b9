// The two ways the zlib processor inflates a body into the stream's output
// block: zlib's own inflate in passes, which defines every result, and one
// libdeflate call for a whole stream, which is about twice as fast and is
// taken only when it yields exactly the block the passes would.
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

// Inflates the whole input block in one libdeflate call and commits it.
// Declines (false, nothing committed) when libdeflate is not built in, the
// input is empty, libdeflate rejects the stream in any way, or the stream
// inflates past the limit; the caller then runs InflateWithZlib.
bool InflateWithLibdeflate(CPQDIF_StreamIO* stream);

// Whether this build has the libdeflate path.
bool LibdeflateBuiltIn();

}  // namespace corvalt

#endif  // CORVALT_STORAGE_INFLATE_PATHS_H_
