// A whole-buffer inflater for one zlib stream that gives exactly the result
// of zlib's own inflate passes or declines. It rests on a strict copy of
// libdeflate's decompressor, which refuses every stream it cannot vouch
// for: damaged ones, those zlib treats otherwise, fixed Huffman blocks.
#ifndef CORVALT_STORAGE_FAST_INFLATE_H_
#define CORVALT_STORAGE_FAST_INFLATE_H_

#include <cstddef>
#include <cstdint>

namespace corvalt {

enum class FastInflateOutcome {
  kInflated,   // zlib's result: the same bytes, the stream ended
  kDeclined,   // the zlib passes must decide
  kOutOfRoom,  // declined too: the stream needs more room than was given
};

struct FastInflateResult {
  FastInflateOutcome outcome = FastInflateOutcome::kDeclined;
  size_t produced = 0;  // bytes of the output holding the inflated stream
  size_t consumed = 0;  // input bytes up to the end of the stream's trailer
};

// Inflates the zlib stream at data, size into out, which has room bytes.
// When it inflated, zlib would have given the same bytes, reported the
// stream's end and left size - consumed bytes of input unread. A stream
// that fills the room entirely is declined as out of room, so an inflated
// stream always ends strictly within it. On a decline the output holds
// nothing the caller may use.
FastInflateResult FastInflate(const uint8_t* data, size_t size, uint8_t* out,
                              size_t room);

}  // namespace corvalt

#endif  // CORVALT_STORAGE_FAST_INFLATE_H_
