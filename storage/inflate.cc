// zlib's inflate in passes, set up and ended inside the one call on every
// path, with the way the stream ended told exactly.
#include "storage/inflate.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "storage/stream_io.h"

namespace corvalt {

namespace {

// The initialisation names this version; zlib accepts any text whose
// first character is its own major version.
constexpr char kZlibVersion[] = "1.0.8";
constexpr int64_t kMinInflatePass = 32768;

// How far one body may inflate: 64 times its stored size, and at least
// 64 MiB. Real records inflate by at most a few tens (a day's recording
// from a meter: 6 times overall, 43 times at most), while deflate can
// reach some 1000 times, so without a limit a few megabytes of zeros
// would claim gigabytes. Past the limit inflation stops and the output
// keeps what was inflated, as at any other early end of the stream.
constexpr int64_t kInflateRatio = 64;
constexpr int64_t kMinInflateLimit = int64_t(64) << 20;

InflateEnd EndOf(int rc) {
  switch (rc) {
    case Z_STREAM_END:
      return InflateEnd::kStreamEnd;
    case Z_BUF_ERROR:
      return InflateEnd::kInputEnded;
    case Z_DATA_ERROR:
      return InflateEnd::kDataError;
    case Z_NEED_DICT:
      return InflateEnd::kNeedsDictionary;
    default:
      return InflateEnd::kZlibError;
  }
}

}  // namespace

uint8_t* VectorInflateOutput::Reserve(int64_t room) {
  if (room < 0) return nullptr;
  bytes_.resize(kept_ + size_t(room));
  return bytes_.data() + kept_;
}

bool VectorInflateOutput::Commit(int64_t used) {
  if (used < 0 || kept_ + size_t(used) > bytes_.size()) return false;
  kept_ += size_t(used);
  bytes_.resize(kept_);
  return true;
}

int64_t InflatePassSize(int64_t storedSize) {
  return std::max<int64_t>(4 * storedSize, kMinInflatePass);
}

int64_t InflateLimit(int64_t storedSize) {
  return std::min<int64_t>(
      kMaxStreamBlock,
      std::max<int64_t>(kMinInflateLimit, kInflateRatio * storedSize));
}

InflateBounds BodyInflateBounds(int64_t storedSize) {
  return {InflatePassSize(storedSize), InflateLimit(storedSize)};
}

InflateResult InflateStored(const uint8_t* stored, int64_t size,
                            const InflateBounds& bounds, InflateOutput& out) {
  InflateResult result;
  z_stream zs;
  std::memset(&zs, 0, sizeof zs);
  result.zlibCode = inflateInit_(&zs, kZlibVersion, int(sizeof(z_stream)));
  if (result.zlibCode != Z_OK) return result;
  zs.next_in = const_cast<Bytef*>(stored);
  zs.avail_in = uInt(std::max<int64_t>(0, size));
  bool failed = false;
  bool limited = false;
  int rc = Z_OK;
  while (rc == Z_OK) {
    const int64_t room =
        std::min(bounds.passSize, bounds.limit - result.output);
    if (room <= 0) {
      limited = true;
      break;
    }
    uint8_t* room_at = out.Reserve(room);
    if (room_at == nullptr) {
      failed = true;
      break;
    }
    zs.next_out = room_at;
    zs.avail_out = uInt(room);
    zs.total_out = 0;
    rc = inflate(&zs, Z_NO_FLUSH);
    // Errors end the loop; the output keeps what was inflated before them.
    if (!out.Commit(int64_t(zs.total_out))) {
      failed = true;
      break;
    }
    result.output += int64_t(zs.total_out);
  }
  result.zlibCode = rc;
  if (zs.msg != nullptr) result.zlibMessage = zs.msg;
  result.inputUsed = size - int64_t(zs.avail_in);
  if (inflateEnd(&zs) != Z_OK) failed = true;
  if (failed) {
    result.end = InflateEnd::kFailed;
  } else if (limited) {
    result.end = InflateEnd::kLimit;
  } else {
    result.end = EndOf(rc);
    if (result.end == InflateEnd::kStreamEnd) {
      result.leftover = int64_t(zs.avail_in);
    }
  }
  return result;
}

std::string InflateEndText(const InflateResult& result) {
  std::string text;
  switch (result.end) {
    case InflateEnd::kStreamEnd:
      return "the compressed stream ends properly";
    case InflateEnd::kLimit:
      return "the body inflates beyond " + std::to_string(result.output) +
             " bytes, where the reader stops";
    case InflateEnd::kFailed:
      return "zlib cannot be initialised";
    case InflateEnd::kInputEnded:
      text = "the compressed stream ends early";
      break;
    case InflateEnd::kNeedsDictionary:
      text = "the compressed stream needs a preset dictionary";
      break;
    case InflateEnd::kDataError:
      text = "the compressed data is damaged";
      break;
    case InflateEnd::kZlibError:
      text = result.zlibCode == Z_MEM_ERROR
                 ? "out of memory"
                 : "zlib error " + std::to_string(result.zlibCode);
      break;
  }
  if (!result.zlibMessage.empty()) text += " (" + result.zlibMessage + ")";
  return text;
}

}  // namespace corvalt
