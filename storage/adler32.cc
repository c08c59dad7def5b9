// Adler-32 through zlib: the value of RFC 1950 for any split of the bytes.
#include "storage/adler32.h"

#include <zlib.h>

namespace corvalt {

uint32_t UpdateAdler32(uint32_t running, const uint8_t* bytes, int32_t count) {
  if (count <= 0) return running;
  return uint32_t(adler32(running, bytes, uInt(count)));
}

}  // namespace corvalt
