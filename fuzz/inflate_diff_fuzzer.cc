// Differential fuzz target: zlib's inflate passes against the fast
// inflater on the same bytes, taken as one zlib stream. Whenever the fast
// path does not decline, its bytes, the stream's end and the input it took
// must be zlib's; it must decline a stream that fills its room; and the
// zlib processor (fast path first, zlib's passes on every decline) must
// give the block of the zlib passes. Any difference aborts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "storage/chunk_stream.h"
#include "storage/fast_inflate.h"
#include "storage/inflate_paths.h"
#include "storage/stream_processor.h"
#include "testing/zlib_reference.h"

namespace {

using corvalt::FastInflateOutcome;

[[noreturn]] void Differs(const char* what) {
  std::fprintf(stderr, "inflate_diff_fuzzer: %s\n", what);
  std::abort();
}

// The block the zlib processor makes of the bytes, as a body is read.
std::vector<uint8_t> ProcessorBlock(const uint8_t* data, size_t size) {
  corvalt::CPQDIF_SP_ZLIB zlib;
  corvalt::CPQDIF_S_Chunk s;
  s.SetProcessor(&zlib);
  s.AttachMemory(data, int32_t(size));
  s.Seek(0);
  int32_t n = -1;
  const uint8_t* block = s.ReadBlock(int32_t(size), n);
  if (block == nullptr) Differs("the zlib processor gave no block");
  return std::vector<uint8_t>(block, block + n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Bodies are 32-bit sized; a megabyte of input is plenty to fuzz with.
  if (size == 0 || size > (size_t(1) << 20)) return 0;
  const size_t limit = size_t(corvalt::InflateLimit(int32_t(size)));
  const corvalt::ZlibOutcome zlib = corvalt::ZlibPasses(data, size, limit);

  static std::vector<uint8_t> out;
  if (out.size() < limit) out.resize(limit);
  const corvalt::FastInflateResult fast =
      corvalt::FastInflate(data, size, out.data(), limit);
  if (fast.outcome == FastInflateOutcome::kInflated) {
    if (!zlib.ended) Differs("inflated a stream that zlib does not end");
    if (fast.produced != zlib.bytes.size()) Differs("inflated size differs");
    if (fast.produced != 0 &&
        std::memcmp(out.data(), zlib.bytes.data(), fast.produced) != 0) {
      Differs("inflated bytes differ");
    }
    if (fast.consumed != zlib.consumed) Differs("input taken differs");
    if (corvalt::FastInflate(data, size, out.data(), fast.produced).outcome ==
        FastInflateOutcome::kInflated) {
      Differs("inflated a stream that fills the room");
    }
  }
  if (ProcessorBlock(data, size) != zlib.bytes) {
    Differs("the zlib processor's block differs from zlib's passes");
  }
  return 0;
}
