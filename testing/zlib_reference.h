// Test support: zlib's inflate passes on a whole buffer, as the zlib
// processor runs them, with what they made of it: the bytes, whether the
// stream ended and how much input it took.
#ifndef CORVALT_TESTING_ZLIB_REFERENCE_H_
#define CORVALT_TESTING_ZLIB_REFERENCE_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvalt {

struct ZlibOutcome {
  std::vector<uint8_t> bytes;
  bool ended = false;   // inflate reported Z_STREAM_END
  size_t consumed = 0;  // input bytes zlib took
};

// Inflates in passes of InflatePassSize(size) bytes, stopping at the first
// result other than Z_OK or at limit bytes.
ZlibOutcome ZlibPasses(const uint8_t* data, size_t size, size_t limit);

}  // namespace corvalt

#endif  // CORVALT_TESTING_ZLIB_REFERENCE_H_
