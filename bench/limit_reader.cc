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
#include "bench/many_files.h"
#include "storage/record_header.h"
#include "tags/tag_ids.h"

namespace corvalt {
namespace bench {

namespace {

// Maps a file, lists its records by their header links, then inflates and decodes the bodies one
// after the other. Walk fills the list with views into the mapping, not copies, so the entries
// hold only while that Mapping lives. The body of record 0 only answers whether the file is
// compressed; the later bodies then go through Inflate if it is, and on to EqualWork. LimitReader
// keeps the decompressor, the list and the inflate buffer between reads, and a new Read replaces
// the old list.
struct Listed {
  GUID tag;
  BodyBytes stored;
};

// Owns one read-only mapping. A file that cannot be opened, is empty or cannot be mapped leaves
// data_ null and size_ zero.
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
    // A file shorter than one header makes the right side negative, so even offset 0 is refused
    // before any byte is read.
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
    // Links must rise strictly, so a chain that points back fails here instead of looping for
    // ever.
    if (next <= at) return false;
    at = next;
  }
}

// One whole-buffer inflate into out, which grows only when a body inflates
// to more than it holds.
bool Inflate(libdeflate_decompressor* d, BodyBytes in,
             std::vector<uint8_t>* out, BodyBytes* body) {
  // Starts with at least four times the stored size and doubles on a shortage, each try inflating
  // from the beginning: from an empty buffer, a 1000-byte body that inflates to 10,000 bytes is
  // tried at 4000, 8000 and 16,000. The view handed back points into out and is stale after the
  // next call.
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

// The reader and everything it reuses from one body, and with the tight
// limit from one file, to the next.
class LimitReader {
 public:
  explicit LimitReader(bool verify)
      : decompressor_(libdeflate_alloc_decompressor()), work_(verify) {}
  ~LimitReader() { libdeflate_free_decompressor(decompressor_); }
  LimitReader(const LimitReader&) = delete;
  LimitReader& operator=(const LimitReader&) = delete;

  // Reads one file whole; the figures' phases are this file's.
  ReadFigures Read(const std::string& path) {
    ReadFigures f = StartFigures();
    PhaseClock clock;
    {
      // The inner block ends the mapping before Closed takes its time, so unmapping counts in the
      // close phase.
      Mapping m(path);
      listed_.clear();
      f.ok = decompressor_ != nullptr && m.data_ != nullptr &&
             Walk(m, &listed_) && !listed_.empty();
      f.records = int64_t(listed_.size());
      const bool zlib = f.ok && AsksForZlib(listed_[0].stored);
      clock.Opened();
      for (size_t i = 1; f.ok && i < listed_.size(); ++i) {
        BodyBytes body = listed_[i].stored;
        if (zlib &&
            !Inflate(decompressor_, listed_[i].stored, &inflated_, &body)) {
          // A body that does not inflate is left out of the sums, while ok stays true.
          continue;
        }
        f.decodedBodyBytes += body.size;
        f.largestBodyBytes = std::max(f.largestBodyBytes, body.size);
        work_.Record(listed_[i].tag, body, f);
      }
      clock.ReadDone();
    }
    clock.Closed(&f);
    return f;
  }

 private:
  libdeflate_decompressor* decompressor_;
  std::vector<Listed> listed_;
  std::vector<uint8_t> inflated_;
  EqualWork work_;
};

}  // namespace

ReadFigures ReadWithLimit(const std::string& path, bool verify) {
  LimitReader reader(verify);
  return reader.Read(path);
}

ReadFigures ReadWithTightLimit(const std::vector<std::string>& files,
                               bool verify) {
  // Made before any phase starts, so allocating the decompressor is in no file's times.
  LimitReader reader(verify);
  // One file is the limit itself, with its figures as they are.
  if (files.size() == 1) return reader.Read(files[0]);
  ReadFigures run = StartFigures();
  run.ok = !files.empty();
  for (const std::string& file : files) AddFileFigures(reader.Read(file), &run);
  return run;
}

}  // namespace bench
}  // namespace corvalt
