// The limit reader over a mapped file.
#include "bench/limit_reader.h"

#include <fcntl.h>
#include <libdeflate.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/coding.h"
#include "bench/equal_work.h"
#include "storage/record_header.h"
#include "tags/tag_ids.h"

namespace corvalt {
namespace bench {

namespace {

struct Listed {
  GUID tag;
  BodyBytes stored;
};

class Mapping {
 public:
  explicit Mapping(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return;
    struct stat st;
    if (fstat(fd, &st) == 0 && st.st_size > 0) {
      void* p =
          mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (p != MAP_FAILED) {
        data_ = static_cast<const uint8_t*>(p);
        size_ = int64_t(st.st_size);
      }
    }
    close(fd);
  }
  ~Mapping() {
    if (data_ != nullptr) munmap(const_cast<uint8_t*>(data_), size_t(size_));
  }
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;

  const uint8_t* data_ = nullptr;
  int64_t size_ = 0;
};

// Follows the header links through the mapping.
bool Walk(const Mapping& m, std::vector<Listed>* listed) {
  int64_t at = 0;
  for (;;) {
    if (at < 0 || at > m.size_ - kRecordHeaderSize) return false;
    const uint8_t* header = m.data_ + at;
    if (std::memcmp(header, kRecordSignature.bytes, 16) != 0) return false;
    Listed r;
    r.tag = GuidFromBytes(header + kHeaderTagOffset);
    const int64_t bodyAt =
        at + DecodeSigned32(header + kHeaderHeaderSizeOffset);
    const int64_t size = DecodeSigned32(header + kHeaderBodySizeOffset);
    if (bodyAt < 0 || size < 0 || bodyAt > m.size_ - size) return false;
    r.stored = BodyBytes{m.data_ + bodyAt, size};
    listed->push_back(r);
    const int32_t next = DecodeSigned32(header + kHeaderNextPositionOffset);
    if (next == 0) return true;
    if (next <= at) return false;
    at = next;
  }
}

// One whole-buffer inflate into out, which grows only when a body inflates
// to more than it holds.
bool Inflate(libdeflate_decompressor* d, BodyBytes in,
             std::vector<uint8_t>* out, BodyBytes* body) {
  if (out->size() < size_t(in.size) * 4) out->resize(size_t(in.size) * 4);
  for (;;) {
    size_t actual = 0;
    const libdeflate_result rc = libdeflate_zlib_decompress(
        d, in.data, size_t(in.size), out->data(), out->size(), &actual);
    if (rc == LIBDEFLATE_SUCCESS) {
      *body = BodyBytes{out->data(), int64_t(actual)};
      return true;
    }
    if (rc != LIBDEFLATE_INSUFFICIENT_SPACE) return false;
    out->resize(out->size() * 2);
  }
}

}  // namespace

ReadFigures ReadWithLimit(const std::string& path, bool verify) {
  ReadFigures f = StartFigures();
  PhaseClock clock;
  {
    Mapping m(path);
    std::vector<Listed> listed;
    f.ok = m.data_ != nullptr && Walk(m, &listed) && !listed.empty();
    f.records = int64_t(listed.size());
    const bool zlib = f.ok && AsksForZlib(listed[0].stored);
    clock.Opened();
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    std::vector<uint8_t> inflated;
    EqualWork work(verify);
    for (size_t i = 1; f.ok && i < listed.size(); ++i) {
      BodyBytes body = listed[i].stored;
      if (zlib && !Inflate(d, listed[i].stored, &inflated, &body)) continue;
      f.decodedBodyBytes += body.size;
      f.largestBodyBytes = std::max(f.largestBodyBytes, body.size);
      work.Record(listed[i].tag, body, f);
    }
    libdeflate_free_decompressor(d);
    clock.ReadDone();
  }
  clock.Closed(&f);
  return f;
}

}  // namespace bench
}  // namespace corvalt
