// The fast inflater in front of zlib's inflate in passes, zlib set up and
// ended inside the one call on every path, with the way the stream ended
// told exactly.
#include "storage/inflate.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "storage/fast_inflate.h"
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

// The fast inflater's first try has room for 8 times the stored size (at
// least 32 KiB), or what the output holds already when that is at least
// twice the stored size: most bodies inflate by less. A stream that needs
// more is tried again with 4 times the room, up to the limit, so that no
// output is asked for much more room than the stream fills.
constexpr int64_t kFastFirstRatio = 8;
constexpr int64_t kFastHeldRatio = 2;
constexpr int64_t kFastRoomGrowth = 4;

// The whole stream in one call of the fast inflater, when it vouches for
// the result, which is then zlib's own: a stream that ends within the
// limit. Nothing when it declines; the output then keeps nothing of it.
std::optional<InflateResult> InflateFast(const uint8_t* stored, int64_t size,
                                         const InflateBounds& bounds,
                                         InflateOutput& out) {
  // Room the output holds already (a buffer kept from an earlier body) is
  // tried first when it holds what most bodies inflate to: a stream that
  // fits it then inflates once, into memory touched before.
  const int64_t held = out.RoomHeld();
  int64_t room = held >= std::max(kMinInflatePass, kFastHeldRatio * size)
                     ? held
                     : std::max(kMinInflatePass, kFastFirstRatio * size);
  room = std::min(bounds.limit, room);
  while (room > 0) {
    uint8_t* at = out.Reserve(room);
    if (at == nullptr) break;
    const FastInflateResult fast =
        FastInflate(stored, size_t(size), at, size_t(room));
    if (fast.outcome == FastInflateOutcome::kInflated) {
      if (!out.Commit(int64_t(fast.produced))) break;
      InflateResult result;
      result.end = InflateEnd::kStreamEnd;
      result.zlibCode = Z_STREAM_END;
      result.inputUsed = int64_t(fast.consumed);
      result.leftover = size - int64_t(fast.consumed);
      result.output = int64_t(fast.produced);
      return result;
    }
    if (fast.outcome != FastInflateOutcome::kOutOfRoom ||
        room >= bounds.limit) {
      break;
    }
    room = room > bounds.limit / kFastRoomGrowth ? bounds.limit
                                                 : kFastRoomGrowth * room;
  }
  out.Commit(0);
  return std::nullopt;
}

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

InflateBounds BodyInflateBounds(int64_t storedSize, int64_t allowance) {
  return {InflatePassSize(storedSize),
          allowance < 0 ? InflateLimit(storedSize)
                        : std::min<int64_t>(allowance, kMaxStreamBlock)};
}

InflateResult InflateStored(const uint8_t* stored, int64_t size,
                            const InflateBounds& bounds, InflateOutput& out) {
  if (std::optional<InflateResult> fast =
          InflateFast(stored, size, bounds, out)) {
    return *fast;
  }
  return InflateStoredWithZlib(stored, size, bounds, out);
}

namespace {

// One zlib stream per thread, reset for each body: setting one up and
// tearing it down (its state and its window) costs more than inflating a
// small body, and a reset stream inflates as a fresh one does.
class ThreadInflater {
 public:
  ThreadInflater() {
    std::memset(&zs_, 0, sizeof zs_);
    code_ = inflateInit_(&zs_, kZlibVersion, int(sizeof(z_stream)));
  }
  ~ThreadInflater() {
    if (code_ == Z_OK) inflateEnd(&zs_);
  }
  ThreadInflater(const ThreadInflater&) = delete;
  ThreadInflater& operator=(const ThreadInflater&) = delete;

  // The stream, reset; null with the code of a failed set-up or reset.
  z_stream* Fresh(int* code) {
    if (code_ == Z_OK) code_ = inflateReset(&zs_);
    *code = code_;
    return code_ == Z_OK ? &zs_ : nullptr;
  }

 private:
  z_stream zs_;
  int code_ = Z_OK;
};

}  // namespace

InflateResult InflateStoredWithZlib(const uint8_t* stored, int64_t size,
                                    const InflateBounds& bounds,
                                    InflateOutput& out) {
  InflateResult result;
  thread_local ThreadInflater inflater;
  z_stream* const stream = inflater.Fresh(&result.zlibCode);
  if (stream == nullptr) return result;
  z_stream& zs = *stream;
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
