// Adler-32 through the libdeflate copy's vector routine, zlib's where the
// copy cannot run: the value of RFC 1950 for any split of the bytes either
// way, the copy's several times faster on the bodies the reader verifies.
#include "storage/adler32.h"

#include <libdeflate.h>
#include <zlib.h>

#include "storage/deflate_routines.h"

namespace corvalt {

uint32_t UpdateAdler32(uint32_t running, const uint8_t* bytes, int32_t count) {
  if (count <= 0) return running;
  if (DeflateRoutinesReady()) {
    return libdeflate_adler32(running, bytes, size_t(count));
  }
  return uint32_t(adler32(running, bytes, uInt(count)));
}

}  // namespace corvalt
