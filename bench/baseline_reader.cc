// The baseline reader. It trusts the layout as far as speed allows but
// still checks every offset against the body it reads.
#include "bench/baseline_reader.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "base/coding.h"
#include "bench/equal_work.h"
#include "elements/element_entry.h"
#include "storage/record_header.h"
#include "tags/tag_ids.h"

namespace corvalt {
namespace bench {

namespace {

// Reads a record file with stdio and zlib in two passes. Walk follows the linked headers from
// offset 0 and lists where each body lies; ReadAll then goes through that list, reads each body,
// inflates it if the container asked for zlib, and hands it to EqualWork. Walk has to succeed
// first, because it fills listed_ and sets zlib_, on which ReadAll relies. Bodies sit in two
// reused scratch buffers, so a body pointer holds only until the next read or inflation into the
// same buffer.
struct Listed {
  GUID tag;
  int64_t bodyAt;
  int32_t bodySize;
};

// A byte buffer that grows without clearing what it gains.
struct Scratch {
  std::unique_ptr<uint8_t[]> data;
  size_t capacity = 0;
  // Growing drops the old bytes instead of copying them and ends earlier pointers; a request that
  // fits gets the same buffer back, old contents included.
  uint8_t* Reserve(size_t n) {
    if (n > capacity) {
      data.reset(new uint8_t[n]);
      capacity = n;
    }
    return data.get();
  }
};

bool IsTag(const uint8_t* stored, const GUID& tag) {
  return std::memcmp(stored, tag.bytes, sizeof tag.bytes) == 0;
}

class Baseline {
 public:
  explicit Baseline(std::FILE* file) : file_(file) {}

  // One 64-byte header read per record, following the links.
  bool Walk(ReadFigures& f) {
    int64_t at = 0;
    uint8_t header[kRecordHeaderSize];
    for (;;) {
      if (std::fseek(file_, long(at), SEEK_SET) != 0 ||
          std::fread(header, 1, sizeof header, file_) != sizeof header ||
          !IsTag(header, kRecordSignature)) {
        return false;
      }
      Listed r;
      r.tag = GuidFromBytes(header + kHeaderTagOffset);
      // The header states its own length, so a record at 1000 with a stored size of 64 has its
      // body at 1064.
      r.bodyAt = at + DecodeSigned32(header + kHeaderHeaderSizeOffset);
      r.bodySize = DecodeSigned32(header + kHeaderBodySizeOffset);
      listed_.push_back(r);
      if (listed_.size() == 1) {
        // The container's body says whether the others are compressed.
        const uint8_t* body = ReadBody(r);
        if (body == nullptr) return false;
        zlib_ = AsksForZlib(BodyBytes{body, r.bodySize});
        f.decodedBodyBytes += r.bodySize;
      }
      const int32_t next = DecodeSigned32(header + kHeaderNextPositionOffset);
      if (next == 0) break;
      // Links must lead forward, so a chain that points back at itself ends here instead of
      // looping for ever.
      if (next <= at) return false;
      at = next;
    }
    // The container counts as a record too.
    f.records = int64_t(listed_.size());
    return true;
  }

  void ReadAll(ReadFigures& f, bool verify) {
    z_stream zs;
    // inflateInit reads the allocator fields, and zeros there select zlib's own allocator.
    std::memset(&zs, 0, sizeof zs);
    if (zlib_ && inflateInit(&zs) != Z_OK) return;
    EqualWork work(verify);
    // Starts at 1 because Walk has already read the container's body, which is not inflated.
    for (size_t i = 1; i < listed_.size(); ++i) {
      const uint8_t* body = ReadBody(listed_[i]);
      if (body == nullptr) continue;
      int64_t size = listed_[i].bodySize;
      if (zlib_) {
        body = Inflate(&zs, body, size, &size);
        if (body == nullptr) continue;
      }
      f.decodedBodyBytes += size;
      f.largestBodyBytes = std::max(f.largestBodyBytes, size);
      work.Record(listed_[i].tag, BodyBytes{body, size}, f);
    }
    if (zlib_) inflateEnd(&zs);
  }

 private:
  const uint8_t* ReadBody(const Listed& r) {
    if (r.bodySize <= 0) return nullptr;
    uint8_t* buffer = raw_.Reserve(size_t(r.bodySize));
    if (std::fseek(file_, long(r.bodyAt), SEEK_SET) != 0 ||
        std::fread(buffer, 1, size_t(r.bodySize), file_) !=
            size_t(r.bodySize)) {
      return nullptr;
    }
    return buffer;
  }

  // One zlib call into one buffer; the buffer only grows (and the call is
  // repeated) when a body inflates to more than any before it.
  const uint8_t* Inflate(z_stream* zs, const uint8_t* in, int64_t size,
                         int64_t* outSize) {
    // Starts from the larger of the present buffer and four times the input. On a fresh buffer,
    // 1,000 bytes that inflate to 10,000 are tried with 4,000, 8,000 and then 16,000.
    size_t room = std::max<size_t>(inflated_.capacity, size_t(size) * 4);
    for (;;) {
      uint8_t* out = inflated_.Reserve(room);
      // Each try starts again from the first input byte, since growing the buffer has thrown away
      // the partial output; the reset also sets total_out back to 0.
      inflateReset(zs);
      zs->next_in = const_cast<Bytef*>(in);
      zs->avail_in = uInt(size);
      zs->next_out = out;
      zs->avail_out = uInt(room);
      const int rc = inflate(zs, Z_FINISH);
      if (rc == Z_STREAM_END) {
        *outSize = int64_t(zs->total_out);
        return out;
      }
      // More room helps only when the output ran full. Output space left over means that the input
      // ended early, and other codes mean that it cannot be decoded.
      if (rc != Z_BUF_ERROR || zs->avail_out != 0) return nullptr;
      room *= 2;
    }
  }

  // Borrowed: ReadWithBaseline opens it and closes it after the last read.
  std::FILE* file_;
  bool zlib_ = false;
  std::vector<Listed> listed_;
  Scratch raw_;
  Scratch inflated_;
};

}  // namespace

ReadFigures ReadWithBaseline(const std::string& path, bool verify) {
  ReadFigures f = StartFigures();
  PhaseClock clock;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return f;
  Baseline baseline(file);
  // The header walk and the container's body fall before the Opened mark, the other bodies between
  // it and ReadDone.
  f.ok = baseline.Walk(f);
  clock.Opened();
  if (f.ok) baseline.ReadAll(f, verify);
  clock.ReadDone();
  std::fclose(file);
  clock.Closed(&f);
  return f;
}

}  // namespace bench
}  // namespace corvalt
