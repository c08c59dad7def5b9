// The zlib processor: each block is one complete zlib stream, inflated on
// reading and deflated at level 9 on writing. zlib is set up and ended
// inside each call, on every path.
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "storage/adler32.h"
#include "storage/inflate_paths.h"
#include "storage/stream_io.h"
#include "storage/stream_processor.h"

namespace corvalt {

namespace {

// Both initialisations name this version; zlib accepts any text whose
// first character is its own major version.
constexpr char kZlibVersion[] = "1.0.8";
constexpr int kDeflateLevel = 9;
constexpr int64_t kMinInflatePass = 32768;

// How far one body may inflate: 64 times its stored size, and at least
// 64 MiB. Real records inflate by at most a few tens (a day's recording
// from a meter: 6 times overall, 43 times at most), while deflate can
// reach some 1000 times, so without a limit a few megabytes of zeros
// would claim gigabytes. Past the limit inflation stops and the block
// keeps what was inflated, as at any other early end of the stream.
constexpr int64_t kInflateRatio = 64;
constexpr int64_t kMinInflateLimit = int64_t(64) << 20;

// Runs the inflate passes into the stream's output block, up to the
// inflate limit of the stored size.
bool InflatePasses(CPQDIF_StreamIO* stream, z_stream* zs) {
  const unsigned char* in = nullptr;
  int32_t len = 0;
  if (!stream->GetInput(in, 0, len)) return false;
  zs->next_in = const_cast<Bytef*>(in);
  zs->avail_in = uInt(len);
  const int64_t pass = InflatePassSize(len);
  const int64_t limit = InflateLimit(len);
  int64_t inflated = 0;
  int rc = Z_OK;
  while (rc == Z_OK) {
    int64_t room = std::min<int64_t>(pass, limit - inflated);
    if (room <= 0) break;
    unsigned char* out = nullptr;
    if (!stream->ReserveOutput(out, int32_t(room))) return false;
    zs->next_out = out;
    zs->avail_out = uInt(room);
    zs->total_out = 0;
    rc = inflate(zs, Z_NO_FLUSH);
    // Errors end the loop but are not failures: the block holds what was
    // inflated before them.
    if (!stream->CommitOutput(int32_t(zs->total_out))) return false;
    inflated += int64_t(zs->total_out);
  }
  return true;
}

// Deflates the whole input block in one Z_FINISH call into room reserved
// once; the checksum takes in the compressed bytes.
bool DeflateOnce(CPQDIF_StreamIO* stream, z_stream* zs, uint32_t* checksum) {
  const unsigned char* in = nullptr;
  int32_t len = 0;
  if (!stream->GetInput(in, 0, len)) return false;
  zs->next_in = const_cast<Bytef*>(in);
  zs->avail_in = uInt(len);
  const int64_t room = int64_t(len) * 11 / 10 + 12;
  if (room > kMaxStreamBlock) return false;
  unsigned char* out = nullptr;
  if (!stream->ReserveOutput(out, int32_t(room))) return false;
  zs->next_out = out;
  zs->avail_out = uInt(room);
  zs->total_out = 0;
  if (deflate(zs, Z_FINISH) != Z_STREAM_END) return false;
  *checksum = UpdateAdler32(*checksum, out, int32_t(zs->total_out));
  return stream->CommitOutput(int32_t(zs->total_out));
}

}  // namespace

int64_t InflatePassSize(int32_t storedSize) {
  return std::max<int64_t>(4 * int64_t(storedSize), kMinInflatePass);
}

int64_t InflateLimit(int32_t storedSize) {
  return std::min<int64_t>(
      kMaxStreamBlock,
      std::max<int64_t>(kMinInflateLimit, kInflateRatio * storedSize));
}

bool InflateWithZlib(CPQDIF_StreamIO* stream) {
  z_stream zs;
  std::memset(&zs, 0, sizeof zs);
  if (inflateInit_(&zs, kZlibVersion, int(sizeof(z_stream))) != Z_OK) {
    return false;
  }
  bool ok = InflatePasses(stream, &zs);
  if (inflateEnd(&zs) != Z_OK) ok = false;
  return ok;
}

// zlib's own passes define every block, also the partial block of a damaged
// stream. A faster decoder that accepts streams zlib refuses (libdeflate
// decodes the reserved length codes 286 and 287 and oversized code counts)
// would give such streams another block, so none is used here.
bool CPQDIF_SP_ZLIB::Decode() {
  if (stream == nullptr) return false;
  return InflateWithZlib(stream);
}

bool CPQDIF_SP_ZLIB::Encode() {
  if (stream == nullptr) return false;
  z_stream zs;
  std::memset(&zs, 0, sizeof zs);
  if (deflateInit_(&zs, kDeflateLevel, kZlibVersion, int(sizeof(z_stream))) !=
      Z_OK) {
    return false;
  }
  bool ok = DeflateOnce(stream, &zs, &checksum);
  if (deflateEnd(&zs) != Z_OK) ok = false;
  return ok;
}

}  // namespace corvalt
