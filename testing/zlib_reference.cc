// zlib's passes over a whole buffer, for comparisons in tests and fuzzing.
#include "testing/zlib_reference.h"

#include <zlib.h>

#include <algorithm>

#include "storage/inflate_paths.h"

namespace corvalt {

// Makes room for one pass before each inflate call and trims the vector to what zlib wrote after
// it, so the bytes are exact whatever ended the loop.
ZlibOutcome ZlibPasses(const uint8_t* data, size_t size, size_t limit) {
  ZlibOutcome r;
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return r;
  zs.next_in = const_cast<Bytef*>(data);
  zs.avail_in = uInt(size);
  const size_t pass = size_t(InflatePassSize(int32_t(size)));
  int rc = Z_OK;
  while (rc == Z_OK && r.bytes.size() < limit) {
    const size_t used = r.bytes.size();
    const size_t room = std::min(pass, limit - used);
    r.bytes.resize(used + room);
    zs.next_out = r.bytes.data() + used;
    zs.avail_out = uInt(room);
    rc = inflate(&zs, Z_NO_FLUSH);
    r.bytes.resize(used + room - zs.avail_out);
  }
  // When the loop stops at `limit` with rc still Z_OK, the stream counts as not ended.
  r.ended = rc == Z_STREAM_END;
  r.consumed = size - zs.avail_in;
  inflateEnd(&zs);
  return r;
}

}  // namespace corvalt
