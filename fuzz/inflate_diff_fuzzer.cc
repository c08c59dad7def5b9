// Differential fuzz target: zlib's inflate passes against the fast
// inflater on the same bytes, taken as one zlib stream. Whenever the fast
// path does not decline, its bytes, the stream's end and the input it took
// must be zlib's; it must decline a stream that fills its room; and the
// one inflate routine (fast path first, zlib's passes on every decline)
// must give the result and the output of zlib's passes, also through the
// zlib processor's block. Any difference aborts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "storage/chunk_stream.h"
#include "storage/fast_inflate.h"
#include "storage/inflate.h"
#include "storage/stream_processor.h"

namespace {

using corvalt::FastInflateOutcome;
using corvalt::InflateResult;

[[noreturn]] void Differs(const char* what) {
  std::fprintf(stderr, "inflate_diff_fuzzer: %s\n", what);
  std::abort();
}

bool SameResult(const InflateResult& a, const InflateResult& b) {
  return a.end == b.end && a.zlibCode == b.zlibCode &&
         a.zlibMessage == b.zlibMessage && a.inputUsed == b.inputUsed &&
         a.leftover == b.leftover && a.output == b.output;
}

// The block and the result the zlib processor makes of the bytes, as a
// body is read.
std::vector<uint8_t> ProcessorBlock(const uint8_t* data, size_t size,
                                    InflateResult* result) {
  corvalt::CPQDIF_SP_ZLIB zlib;
  corvalt::CPQDIF_S_Chunk s;
  s.SetProcessor(&zlib);
  s.AttachMemory(data, int32_t(size));
  s.Seek(0);
  int32_t n = -1;
  const uint8_t* block = s.ReadBlock(int32_t(size), n);
  if (block == nullptr || !zlib.LastInflate().has_value()) {
    Differs("the zlib processor gave no block");
  }
  *result = *zlib.LastInflate();
  return std::vector<uint8_t>(block, block + n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Bodies are 32-bit sized; a megabyte of input is plenty to fuzz with.
  if (size == 0 || size > (size_t(1) << 20)) return 0;
  const corvalt::InflateBounds bounds =
      corvalt::BodyInflateBounds(int64_t(size));
  corvalt::VectorInflateOutput zlibOut;
  const InflateResult zlib =
      corvalt::InflateStoredWithZlib(data, int64_t(size), bounds, zlibOut);
  const std::vector<uint8_t>& zlibBytes = zlibOut.Bytes();

  static std::vector<uint8_t> out;
  const size_t limit = size_t(bounds.limit);
  if (out.size() < limit) out.resize(limit);
  const corvalt::FastInflateResult fast =
      corvalt::FastInflate(data, size, out.data(), limit);
  if (fast.outcome == FastInflateOutcome::kInflated) {
    if (!zlib.Complete()) Differs("inflated a stream that zlib does not end");
    if (fast.produced != zlibBytes.size()) Differs("inflated size differs");
    if (fast.produced != 0 &&
        std::memcmp(out.data(), zlibBytes.data(), fast.produced) != 0) {
      Differs("inflated bytes differ");
    }
    if (int64_t(fast.consumed) != zlib.inputUsed) {
      Differs("input taken differs");
    }
    if (corvalt::FastInflate(data, size, out.data(), fast.produced).outcome ==
        FastInflateOutcome::kInflated) {
      Differs("inflated a stream that fills the room");
    }
  }

  corvalt::VectorInflateOutput bothOut;
  const InflateResult both =
      corvalt::InflateStored(data, int64_t(size), bounds, bothOut);
  if (!SameResult(both, zlib) || bothOut.Bytes() != zlibBytes) {
    Differs("the inflate routine differs from zlib's passes");
  }
  InflateResult block;
  if (ProcessorBlock(data, size, &block) != zlibBytes ||
      !SameResult(block, zlib)) {
    Differs("the zlib processor differs from zlib's passes");
  }
  return 0;
}
