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

// The deflate initialisation names this version; zlib accepts any text
// whose first character is its own major version.
constexpr char kZlibVersion[] = "1.0.8";
constexpr int kDeflateLevel = 9;

// The stream's output block as inflate output.
class BlockOutput : public InflateOutput {
 public:
  explicit BlockOutput(CPQDIF_StreamIO* stream) : stream_(stream) {}
  uint8_t* Reserve(int64_t room) override {
    unsigned char* out = nullptr;
    if (room > kMaxStreamBlock || !stream_->ReserveOutput(out, int32_t(room))) {
      return nullptr;
    }
    return out;
  }
  bool Commit(int64_t used) override {
    return stream_->CommitOutput(int32_t(used));
  }
  int64_t RoomHeld() override { return stream_->OutputRoomHeld(); }

 private:
  CPQDIF_StreamIO* stream_;
};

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

// The stream's input block inflated by one of the two routines into its
// output block.
using InflateRoutine = InflateResult (*)(const uint8_t*, int64_t,
                                         const InflateBounds&, InflateOutput&);

bool InflateInput(CPQDIF_StreamIO* stream, InflateRoutine inflate,
                  std::optional<InflateResult>* result, int64_t limit) {
  const unsigned char* in = nullptr;
  int32_t len = 0;
  if (!stream->GetInput(in, 0, len)) return false;
  BlockOutput out(stream);
  const InflateBounds bounds = BodyInflateBounds(len, limit);
  const InflateResult inflated = inflate(in, len, bounds, out);
  if (result != nullptr) *result = inflated;
  return inflated.end != InflateEnd::kFailed;
}

}  // namespace

bool InflateBlock(CPQDIF_StreamIO* stream, std::optional<InflateResult>* result,
                  int64_t limit) {
  return InflateInput(stream, InflateStored, result, limit);
}

bool InflateWithZlib(CPQDIF_StreamIO* stream,
                     std::optional<InflateResult>* result, int64_t limit) {
  return InflateInput(stream, InflateStoredWithZlib, result, limit);
}

// zlib's own passes define every block, also the partial block of a damaged
// stream. The one inflate routine gives the same block and result: its
// fast inflater takes only streams it can vouch for, and zlib's passes
// inflate the rest.
bool CPQDIF_SP_ZLIB::Decode() {
  lastInflate.reset();
  const int64_t limit = nextLimit;
  nextLimit = -1;
  if (stream == nullptr) return false;
  return InflateBlock(stream, &lastInflate, limit);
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
