// The fast inflater over the strict libdeflate copy in third_party/.
#include "storage/fast_inflate.h"

#include <libdeflate.h>

#include <memory>

#include "storage/deflate_routines.h"

namespace corvalt {

namespace {

struct DecompressorFree {
  void operator()(libdeflate_decompressor* d) const {
    libdeflate_free_decompressor(d);
  }
};

}  // namespace

FastInflateResult FastInflate(const uint8_t* data, size_t size, uint8_t* out,
                              size_t room) {
  FastInflateResult result;
  if (!DeflateRoutinesReady() || data == nullptr || out == nullptr || room == 0)
    return result;
  // One decompressor per thread, kept for its next body: setting up its
  // tables costs more than inflating a small body. Nothing it keeps from
  // one stream changes the next one's result, and no other thread sees it.
  thread_local const std::unique_ptr<libdeflate_decompressor, DecompressorFree>
      d(libdeflate_alloc_decompressor());
  if (d == nullptr) return result;
  size_t consumed = 0;
  size_t produced = 0;
  // One byte of the room is held back: a stream that fills it all may be
  // one that zlib's passes stop at their limit, so such a stream goes to
  // zlib as well.
  const libdeflate_result rc = libdeflate_zlib_decompress_ex(
      d.get(), data, size, out, room - 1, &consumed, &produced);
  if (rc == LIBDEFLATE_INSUFFICIENT_SPACE) {
    result.outcome = FastInflateOutcome::kOutOfRoom;
  } else if (rc == LIBDEFLATE_SUCCESS) {
    result.outcome = FastInflateOutcome::kInflated;
    result.produced = produced;
    result.consumed = consumed;
  }
  return result;
}

}  // namespace corvalt
