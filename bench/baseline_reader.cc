// The baseline reader. It trusts the layout as far as speed allows but
// still checks every offset against the body it reads.
#include "bench/baseline_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "base/coding.h"
#include "elements/element_entry.h"
#include "storage/inflate.h"
#include "storage/record_header.h"
#include "tags/tag_ids.h"

namespace corvalt {
namespace bench {

namespace {

struct Listed {
  GUID tag;
  int64_t bodyAt;
  int32_t bodySize;
};

// A byte buffer that grows without clearing what it gains.
struct Scratch {
  std::unique_ptr<uint8_t[]> data;
  size_t capacity = 0;
  uint8_t* Reserve(size_t n) {
    if (n > capacity) {
      data.reset(new uint8_t[n]);
      capacity = n;
    }
    return data.get();
  }
  // Room for n bytes that keeps the first `keep` bytes held.
  uint8_t* Grow(size_t n, size_t keep) {
    if (n > capacity) {
      std::unique_ptr<uint8_t[]> larger(new uint8_t[n]);
      if (keep > 0) std::memcpy(larger.get(), data.get(), keep);
      data = std::move(larger);
      capacity = n;
    }
    return data.get();
  }
};

// A scratch buffer as the output of the storage inflate routine; it only
// grows, so that after the first large body one pass takes each body.
class ScratchOutput : public InflateOutput {
 public:
  explicit ScratchOutput(Scratch& scratch) : scratch_(scratch) {}
  uint8_t* Reserve(int64_t room) override {
    const size_t need = kept_ + size_t(room);
    if (need > scratch_.capacity) {
      scratch_.Grow(std::max(need, 2 * scratch_.capacity), kept_);
    }
    return scratch_.data.get() + kept_;
  }
  bool Commit(int64_t used) override {
    kept_ += size_t(used);
    return true;
  }
  size_t Kept() const { return kept_; }

 private:
  Scratch& scratch_;
  size_t kept_ = 0;
};

bool IsTag(const uint8_t* stored, const GUID& tag) {
  return std::memcmp(stored, tag.bytes, sizeof tag.bytes) == 0;
}

// Converts n stored values of one physical type into out, one tight loop
// per type.
void Convert(int type, const uint8_t* p, int64_t n, double* out) {
  switch (type) {
    case ID_PHYS_TYPE_INTEGER1:
    case ID_PHYS_TYPE_BOOLEAN1:
    case ID_PHYS_TYPE_CHAR1:
      for (int64_t k = 0; k < n; ++k) out[k] = int8_t(p[k]);
      return;
    case ID_PHYS_TYPE_UNS_INTEGER1:
      for (int64_t k = 0; k < n; ++k) out[k] = p[k];
      return;
    case ID_PHYS_TYPE_INTEGER2:
    case ID_PHYS_TYPE_BOOLEAN2:
    case ID_PHYS_TYPE_CHAR2:
      for (int64_t k = 0; k < n; ++k) {
        out[k] = int16_t(DecodeFixed16(p + 2 * k));
      }
      return;
    case ID_PHYS_TYPE_UNS_INTEGER2:
      for (int64_t k = 0; k < n; ++k) out[k] = DecodeFixed16(p + 2 * k);
      return;
    case ID_PHYS_TYPE_INTEGER4:
    case ID_PHYS_TYPE_BOOLEAN4:
      for (int64_t k = 0; k < n; ++k) out[k] = DecodeSigned32(p + 4 * k);
      return;
    case ID_PHYS_TYPE_UNS_INTEGER4:
      for (int64_t k = 0; k < n; ++k) out[k] = DecodeFixed32(p + 4 * k);
      return;
    case ID_PHYS_TYPE_REAL4:
      for (int64_t k = 0; k < n; ++k) out[k] = DecodeFloat(p + 4 * k);
      return;
    case ID_PHYS_TYPE_REAL8:
      for (int64_t k = 0; k < n; ++k) out[k] = DecodeDouble(p + 8 * k);
      return;
    case ID_PHYS_TYPE_TIMESTAMPPQDIF:
      for (int64_t k = 0; k < n; ++k) {
        out[k] =
            DecodeFixed32(p + 12 * k) + DecodeDouble(p + 12 * k + 4) / 86400.0;
      }
      return;
    default:
      for (int64_t k = 0; k < n; ++k) out[k] = 0.0;
  }
}

int Width(int type) {
  switch (type) {
    case ID_PHYS_TYPE_BOOLEAN2:
    case ID_PHYS_TYPE_CHAR2:
    case ID_PHYS_TYPE_INTEGER2:
    case ID_PHYS_TYPE_UNS_INTEGER2:
      return 2;
    case ID_PHYS_TYPE_BOOLEAN4:
    case ID_PHYS_TYPE_INTEGER4:
    case ID_PHYS_TYPE_UNS_INTEGER4:
    case ID_PHYS_TYPE_REAL4:
      return 4;
    case ID_PHYS_TYPE_REAL8:
    case ID_PHYS_TYPE_COMPLEX8:
      return 8;
    case ID_PHYS_TYPE_TIMESTAMPPQDIF:
      return 12;
    case ID_PHYS_TYPE_COMPLEX16:
    case ID_PHYS_TYPE_GUID:
      return 16;
    default:
      return 1;
  }
}

class BodyWalk {
 public:
  BodyWalk(const uint8_t* body, int64_t size, std::vector<double>& out,
           ReadFigures& f)
      : body_(body), size_(size), out_(out), f_(f) {}

  void Collection(int64_t at, int depth) {
    if (depth > kMaxCollectionDepth || at < 0 || at > size_ - 4) return;
    const int32_t count = DecodeSigned32(body_ + at);
    for (int32_t i = 0; i < count; ++i) {
      const int64_t e = at + 4 + int64_t(i) * kEntrySize;
      if (e > size_ - kEntrySize) return;
      const uint8_t* entry = body_ + e;
      const int32_t link = DecodeSigned32(entry + kEntryLinkOffsetOffset);
      const uint8_t type = entry[kEntryElementTypeOffset];
      if (type == 1 && link > 0) {
        Collection(link, depth + 1);
      } else if (type == 3 && IsTag(entry, tagSeriesValues)) {
        Values(link, int8_t(entry[kEntryPhysicalTypeOffset]));
      }
    }
  }

 private:
  void Values(int64_t at, int type) {
    if (at < 0 || at > size_ - 4) return;
    const int64_t n = DecodeSigned32(body_ + at);
    if (n <= 0 || n * Width(type) > size_ - at - 4) return;
    if (out_.size() < size_t(n)) out_.resize(size_t(n));
    Convert(type, body_ + at + 4, n, out_.data());
    f_.values += n;
    f_.sink += out_[0] + out_[size_t(n) - 1];
  }

  const uint8_t* body_;
  int64_t size_;
  std::vector<double>& out_;
  ReadFigures& f_;
};

// Record-level zlib as the container states it (embedded UNS_INTEGER4
// scalars among the root entries).
bool AsksForZlib(const uint8_t* body, int64_t size) {
  if (size < 4) return false;
  uint32_t style = 0, algorithm = 0;
  const int32_t count = DecodeSigned32(body);
  for (int32_t i = 0; i < count; ++i) {
    const int64_t e = 4 + int64_t(i) * kEntrySize;
    if (e > size - kEntrySize) break;
    const uint8_t* entry = body + e;
    const uint32_t value = DecodeFixed32(entry + kEntryValueOffset);
    if (IsTag(entry, tagCompressionStyleID)) style = value;
    if (IsTag(entry, tagCompressionAlgorithmID)) algorithm = value;
  }
  return style == ID_COMP_STYLE_RECORDLEVEL && algorithm == ID_COMP_ALG_ZLIB;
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
      r.bodyAt = at + DecodeSigned32(header + kHeaderHeaderSizeOffset);
      r.bodySize = DecodeSigned32(header + kHeaderBodySizeOffset);
      listed_.push_back(r);
      if (listed_.size() == 1) {
        // The container's body says whether the others are compressed.
        const uint8_t* body = ReadBody(r);
        if (body == nullptr) return false;
        zlib_ = AsksForZlib(body, r.bodySize);
        f.decodedBodyBytes += r.bodySize;
      }
      const int32_t next = DecodeSigned32(header + kHeaderNextPositionOffset);
      if (next == 0) break;
      if (next <= at) return false;
      at = next;
    }
    f.records = int64_t(listed_.size());
    return true;
  }

  void ReadAll(ReadFigures& f) {
    for (size_t i = 1; i < listed_.size(); ++i) {
      const uint8_t* body = ReadBody(listed_[i]);
      if (body == nullptr) continue;
      int64_t size = listed_[i].bodySize;
      if (zlib_) {
        body = Inflate(body, size, &size);
        if (body == nullptr) continue;
      }
      f.decodedBodyBytes += size;
      if (!IsTag(listed_[i].tag.bytes, tagRecObservation)) continue;
      ++f.observations;
      BodyWalk(body, size, doubles_, f).Collection(0, 0);
    }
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

  // The storage inflate routine's zlib passes into one buffer that only
  // grows: a pass as large as the buffer, at least 4 times the stored size,
  // so that most bodies take one pass. Only a stream that ends properly
  // counts.
  const uint8_t* Inflate(const uint8_t* in, int64_t size, int64_t* outSize) {
    ScratchOutput out(inflated_);
    const InflateBounds bounds{
        std::max<int64_t>(int64_t(inflated_.capacity), size * 4),
        std::numeric_limits<int64_t>::max()};
    if (!InflateStoredWithZlib(in, size, bounds, out).Complete()) {
      return nullptr;
    }
    *outSize = int64_t(out.Kept());
    return inflated_.data.get();
  }

  std::FILE* file_;
  bool zlib_ = false;
  std::vector<Listed> listed_;
  Scratch raw_;
  Scratch inflated_;
  std::vector<double> doubles_;
};

}  // namespace

ReadFigures ReadWithBaseline(const std::string& path) {
  ReadFigures f;
  f.startKilobytes = PeakKilobytes();
  PhaseClock clock;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return f;
  Baseline baseline(file);
  f.ok = baseline.Walk(f);
  clock.Opened();
  if (f.ok) baseline.ReadAll(f);
  clock.ReadDone();
  std::fclose(file);
  clock.Closed(&f);
  return f;
}

}  // namespace bench
}  // namespace corvalt
