// zlib inflation with its outcome, set up and ended inside the one call.
#include "tool/body_inflate.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "storage/inflate_paths.h"

namespace corvalt {
namespace tool {
namespace {

constexpr size_t kPass = 1 << 16;

std::string ZlibError(int rc, const z_stream& zs) {
  std::string text;
  switch (rc) {
    case Z_OK:
    case Z_BUF_ERROR:
      text = "the compressed stream ends early";
      break;
    case Z_NEED_DICT:
      text = "the compressed stream needs a preset dictionary";
      break;
    case Z_DATA_ERROR:
      text = "the compressed data is damaged";
      break;
    case Z_MEM_ERROR:
      text = "out of memory";
      break;
    default:
      text = "zlib error " + std::to_string(rc);
  }
  if (zs.msg != nullptr) text += std::string(" (") + zs.msg + ")";
  return text;
}

}  // namespace

InflateResult InflateBody(const uint8_t* stored, int64_t size) {
  InflateResult result;
  z_stream zs;
  std::memset(&zs, 0, sizeof zs);
  if (inflateInit(&zs) != Z_OK) {
    result.error = "zlib cannot be initialised";
    return result;
  }
  // Bodies are 32-bit sized, so the whole input fits one avail_in.
  zs.next_in = const_cast<Bytef*>(stored);
  zs.avail_in = uInt(std::max<int64_t>(0, std::min<int64_t>(size, INT32_MAX)));
  // The reader's own limit, so that a body the reader cuts short is
  // reported and no body takes more memory here than there.
  const size_t limit = size_t(InflateLimit(int32_t(zs.avail_in)));
  int rc = Z_OK;
  while (rc == Z_OK) {
    const size_t used = result.body.size();
    if (used >= limit) {
      result.error = "the body inflates beyond " + std::to_string(limit) +
                     " bytes, where the reader stops";
      break;
    }
    const size_t room = std::min(kPass, limit - used);
    result.body.resize(used + room);
    zs.next_out = result.body.data() + used;
    zs.avail_out = uInt(room);
    rc = inflate(&zs, Z_NO_FLUSH);
    result.body.resize(used + room - zs.avail_out);
    if (rc == Z_BUF_ERROR && zs.avail_in == 0) break;  // input used up
  }
  if (rc == Z_STREAM_END) {
    result.complete = true;
    result.unusedInput = int64_t(zs.avail_in);
  } else if (result.error.empty()) {
    result.error = ZlibError(rc, zs);
  }
  inflateEnd(&zs);
  return result;
}

}  // namespace tool
}  // namespace corvalt
