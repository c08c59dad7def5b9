// The one zlib inflate routine of the project: a stored zlib stream is
// inflated into an output that hands out room, and the result says exactly
// how the stream ended. The zlib processor of the record walk and the
// whole-file check both inflate through it. The fast inflater
// (storage/fast_inflate.h) takes every stream it can vouch for; zlib's
// passes take the rest; either way the output and the result are those of
// zlib's passes.
#ifndef CORVALT_STORAGE_INFLATE_H_
#define CORVALT_STORAGE_INFLATE_H_

#include <cstdint>
#include <string>
#include <vector>

namespace corvalt {

// Where inflated bytes go. The routine asks for room before each pass and
// then keeps what the pass produced.
class InflateOutput {
 public:
  virtual ~InflateOutput() = default;
  // Room for `room` more bytes after those kept so far; null when there is
  // none to be had.
  virtual uint8_t* Reserve(int64_t room) = 0;
  // Keeps the first `used` bytes of the room reserved last.
  virtual bool Commit(int64_t used) = 0;
  // Room it holds already after the bytes kept, which reserving costs no
  // allocation (0 when it cannot tell).
  virtual int64_t RoomHeld() { return 0; }
};

// A growing byte vector as output.
class VectorInflateOutput : public InflateOutput {
 public:
  uint8_t* Reserve(int64_t room) override;
  bool Commit(int64_t used) override;
  std::vector<uint8_t>& Bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  size_t kept_ = 0;
};

// How an inflate ended.
enum class InflateEnd {
  kStreamEnd,        // the stream ended with its trailer
  kInputEnded,       // the stored bytes ran out before the stream ended
  kDataError,        // the compressed data is damaged (or its trailer)
  kNeedsDictionary,  // the stream asks for a preset dictionary
  kZlibError,        // another zlib error (out of memory among them)
  kLimit,            // the output reached the limit before the stream ended
  kFailed,           // zlib could not be set up or ended, or no output room
};

struct InflateResult {
  InflateEnd end = InflateEnd::kFailed;
  int zlibCode = 0;         // zlib's last result code
  std::string zlibMessage;  // zlib's text for it, empty when it gave none
  int64_t inputUsed = 0;    // stored bytes consumed: where an error lies
  int64_t leftover = 0;     // stored bytes after the end of the stream
  int64_t output = 0;       // bytes inflated and kept, also when incomplete

  bool Complete() const { return end == InflateEnd::kStreamEnd; }
};

// The pass size and the output limit of one inflate. The zlib processor
// takes both from the stored size (InflatePassSize, InflateLimit); other
// callers may give their own.
struct InflateBounds {
  int64_t passSize = 0;
  int64_t limit = 0;
};

// Room reserved per zlib pass: 4 times the stored size, at least 32 KiB.
int64_t InflatePassSize(int64_t storedSize);

// How far one body may inflate: 64 times its stored size and at least
// 64 MiB, within what a stream block can hold.
int64_t InflateLimit(int64_t storedSize);

// The processor's bounds for a body of this stored size; with an
// allowance (not negative: what the file's read budget lets the body
// inflate to), the limit is that, within what a stream block can hold.
InflateBounds BodyInflateBounds(int64_t storedSize, int64_t allowance = -1);

// Inflates `size` stored bytes as one zlib stream into `out`: the whole
// stream in one call of the fast inflater when it vouches for it, else
// zlib's passes. The output keeps whatever inflated before any end.
// REQUIRES: stored holds size bytes, size below 2^32.
InflateResult InflateStored(const uint8_t* stored, int64_t size,
                            const InflateBounds& bounds, InflateOutput& out);

// zlib's passes alone: pass after pass while zlib reports progress,
// stopping at the limit. What InflateStored gives, on every stream.
InflateResult InflateStoredWithZlib(const uint8_t* stored, int64_t size,
                                    const InflateBounds& bounds,
                                    InflateOutput& out);

// "the compressed stream ends early" and the like, with zlib's own text
// in parentheses when it gave one; for reports of incomplete bodies.
std::string InflateEndText(const InflateResult& result);

}  // namespace corvalt

#endif  // CORVALT_STORAGE_INFLATE_H_
