// The running Adler-32 checksum that the stream processors keep, zlib's.
#ifndef CORVALT_STORAGE_ADLER32_H_
#define CORVALT_STORAGE_ADLER32_H_

#include <cstdint>

namespace corvalt {

// The checksum after count more bytes, from running (1 for no bytes).
uint32_t UpdateAdler32(uint32_t running, const uint8_t* bytes, int32_t count);

}  // namespace corvalt

#endif  // CORVALT_STORAGE_ADLER32_H_
