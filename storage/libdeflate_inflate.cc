// The libdeflate path of the zlib processor: the whole stream in one call
// into room of the right size, found by growing a first guess.
//
// libdeflate refuses every damaged or cut stream that zlib stops early on,
// with one known exception: it also decodes what the format reserves and
// zlib refuses, the length codes 286 and 287 (read like 285) and dynamic
// blocks that declare more than 286 length or 30 distance codes. No
// conforming compressor writes them; for such a stream this path gives
// the whole block where the zlib passes stop at the reserved code.
#include <algorithm>

#include "storage/inflate_paths.h"
#include "storage/stream_io.h"

#ifdef CORVALT_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

namespace corvalt {

#ifdef CORVALT_HAVE_LIBDEFLATE

namespace {

// Each retry after too little room asks for this many times more.
constexpr int64_t kRoomGrowth = 4;

struct Decompressor {
  Decompressor() : d(libdeflate_alloc_decompressor()) {}
  ~Decompressor() {
    if (d != nullptr) libdeflate_free_decompressor(d);
  }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;
  libdeflate_decompressor* d;
};

}  // namespace

bool InflateWithLibdeflate(CPQDIF_StreamIO* stream) {
  const unsigned char* in = nullptr;
  int32_t len = 0;
  if (!stream->GetInput(in, 0, len)) return false;
  Decompressor decompressor;
  if (decompressor.d == nullptr) return false;
  const int64_t limit = InflateLimit(len);
  // The first guess is the zlib pass size, which holds most bodies.
  int64_t room = std::min(InflatePassSize(len), limit);
  for (;;) {
    unsigned char* out = nullptr;
    if (!stream->ReserveOutput(out, int32_t(room))) return false;
    size_t inflated = 0;
    const libdeflate_result rc = libdeflate_zlib_decompress(
        decompressor.d, in, size_t(len), out, size_t(room), &inflated);
    if (rc == LIBDEFLATE_SUCCESS) {
      return stream->CommitOutput(int32_t(inflated));
    }
    // A stream that does not fit below the limit inflates, on the zlib
    // path, to exactly the limit; any other refusal may be a damaged
    // stream, whose partial block only zlib can tell.
    if (rc != LIBDEFLATE_INSUFFICIENT_SPACE || room >= limit) return false;
    room = std::min(room * kRoomGrowth, limit);
  }
}

bool LibdeflateBuiltIn() { return true; }

#else

bool InflateWithLibdeflate(CPQDIF_StreamIO*) { return false; }

bool LibdeflateBuiltIn() { return false; }

#endif

}  // namespace corvalt
