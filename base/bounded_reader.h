// A bounds-checked reader over bytes that came from a file: every read
// checks that it lies inside the buffer and fails without advancing.
#ifndef CORVALT_BASE_BOUNDED_READER_H_
#define CORVALT_BASE_BOUNDED_READER_H_

#include <cstdint>

#include "base/coding.h"

namespace corvalt {

class BoundedReader {
 public:
  // REQUIRES: data stays valid while the reader is used; size >= 0.
  BoundedReader(const uint8_t* data, int64_t size)
      : data_(data), size_(size < 0 ? 0 : size) {}

  int64_t size() const { return size_; }
  int64_t position() const { return pos_; }

  // True when the len bytes at offset lie inside the buffer; written so
  // that no sum can overflow.
  bool Contains(int64_t offset, int64_t len) const {
    return offset >= 0 && len >= 0 && offset <= size_ && len <= size_ - offset;
  }

  // Moves to offset; false (position unchanged) outside 0..size.
  bool Seek(int64_t offset) {
    if (!Contains(offset, 0)) return false;
    pos_ = offset;
    return true;
  }

  // Pointer to len bytes at offset, or null when they do not fit.
  const uint8_t* At(int64_t offset, int64_t len) const {
    return Contains(offset, len) ? data_ + offset : nullptr;
  }

  bool ReadU8(uint8_t* out) {
    return Read(1, [&](const uint8_t* p) { *out = p[0]; });
  }
  bool ReadU32(uint32_t* out) {
    return Read(4, [&](const uint8_t* p) { *out = DecodeFixed32(p); });
  }
  bool ReadI32(int32_t* out) {
    return Read(4, [&](const uint8_t* p) { *out = DecodeSigned32(p); });
  }
  // Hands out len bytes at the position and advances past them.
  bool ReadBytes(int64_t len, const uint8_t** out) {
    return Read(len, [&](const uint8_t* p) { *out = p; });
  }

 private:
  template <typename F>
  bool Read(int64_t len, F take) {
    const uint8_t* p = At(pos_, len);
    if (p == nullptr) return false;
    take(p);
    pos_ += len;
    return true;
  }

  const uint8_t* data_;
  int64_t size_;
  int64_t pos_ = 0;
};

}  // namespace corvalt

#endif  // CORVALT_BASE_BOUNDED_READER_H_
