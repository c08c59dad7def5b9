// Little-endian encoding and decoding of fixed-width values: the one place
// where the byte order of the file format lives.
#ifndef CORVALT_BASE_CODING_H_
#define CORVALT_BASE_CODING_H_

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace corvalt {

inline uint16_t DecodeFixed16(const uint8_t* p) {
  return uint16_t(uint16_t(p[0]) | uint16_t(p[1]) << 8);
}
inline uint32_t DecodeFixed32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
         uint32_t(p[3]) << 24;
}
inline uint64_t DecodeFixed64(const uint8_t* p) {
  return uint64_t(DecodeFixed32(p)) | uint64_t(DecodeFixed32(p + 4)) << 32;
}
inline int32_t DecodeSigned32(const uint8_t* p) {
  return static_cast<int32_t>(DecodeFixed32(p));
}
inline float DecodeFloat(const uint8_t* p) {
  uint32_t bits = DecodeFixed32(p);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}
inline double DecodeDouble(const uint8_t* p) {
  uint64_t bits = DecodeFixed64(p);
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

inline void EncodeFixed16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void EncodeFixed32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}
inline void EncodeFixed64(uint8_t* p, uint64_t v) {
  EncodeFixed32(p, uint32_t(v));
  EncodeFixed32(p + 4, uint32_t(v >> 32));
}
inline void EncodeSigned32(uint8_t* p, int32_t v) {
  EncodeFixed32(p, static_cast<uint32_t>(v));
}
inline void EncodeFloat(uint8_t* p, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  EncodeFixed32(p, bits);
}
inline void EncodeDouble(uint8_t* p, double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  EncodeFixed64(p, bits);
}

// Decodes count little-endian values of an arithmetic type T (1, 2, 4 or
// 8 bytes wide) stored one after the other. On a little-endian host the
// stored bytes are the values themselves and are copied at once, which
// lets loops over the result vectorize; elsewhere each value is assembled
// from its bytes.
template <typename T>
inline void DecodeRun(const uint8_t* p, size_t count, T* out) {
  static_assert(
      sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8,
      "a fixed-width type");
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  if (count > 0) std::memcpy(out, p, count * sizeof(T));
#else
  using Bits = std::conditional_t<
      sizeof(T) == 1, uint8_t,
      std::conditional_t<
          sizeof(T) == 2, uint16_t,
          std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t> > >;
  for (size_t i = 0; i < count; ++i) {
    Bits bits = 0;
    for (size_t b = 0; b < sizeof(T); ++b) {
      bits = Bits(bits | Bits(Bits(p[i * sizeof(T) + b]) << (8 * b)));
    }
    std::memcpy(&out[i], &bits, sizeof(T));
  }
#endif
}

}  // namespace corvalt

#endif  // CORVALT_BASE_CODING_H_
