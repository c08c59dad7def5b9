// Adler-32 through libdeflate when built in, else through zlib; both give
// the value of RFC 1950 for any split of the bytes.
#include "storage/adler32.h"

#ifdef CORVALT_HAVE_LIBDEFLATE
#include <libdeflate.h>
#else
#include <zlib.h>
#endif

namespace corvalt {

uint32_t UpdateAdler32(uint32_t running, const uint8_t* bytes, int32_t count) {
  if (count <= 0) return running;
#ifdef CORVALT_HAVE_LIBDEFLATE
  return libdeflate_adler32(running, bytes, size_t(count));
#else
  return uint32_t(adler32(running, bytes, uInt(count)));
#endif
}

}  // namespace corvalt
