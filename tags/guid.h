// The GUID value type: 16 bytes in the order they are stored in files, so
// equality and tag order are plain byte comparisons.
#ifndef CORVALT_TAGS_GUID_H_
#define CORVALT_TAGS_GUID_H_

#include <cstdint>
#include <cstring>
#include <string>

namespace corvalt {

struct GUID {
  // Stored order: the 32-bit field and the two 16-bit fields little-endian,
  // then the eight single bytes.
  uint8_t bytes[16];

  uint32_t Data1() const {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 |
           uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
  }
  uint16_t Data2() const { return uint16_t(bytes[4] | bytes[5] << 8); }
  uint16_t Data3() const { return uint16_t(bytes[6] | bytes[7] << 8); }
};

// Builds a GUID from its registry form {d1-d2-d3-b0b1-b2b3b4b5b6b7}.
constexpr GUID MakeGuid(uint32_t d1, uint16_t d2, uint16_t d3, uint8_t b0,
                        uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4,
                        uint8_t b5, uint8_t b6, uint8_t b7) {
  return GUID{{uint8_t(d1), uint8_t(d1 >> 8), uint8_t(d1 >> 16),
               uint8_t(d1 >> 24), uint8_t(d2), uint8_t(d2 >> 8), uint8_t(d3),
               uint8_t(d3 >> 8), b0, b1, b2, b3, b4, b5, b6, b7}};
}

inline GUID GuidFromBytes(const uint8_t* stored) {
  GUID g;
  std::memcpy(g.bytes, stored, sizeof g.bytes);
  return g;
}

// Byte-wise comparison of the stored bytes: <0, 0 or >0.
inline int CompareGuid(const GUID& a, const GUID& b) {
  return std::memcmp(a.bytes, b.bytes, sizeof a.bytes);
}
inline bool operator==(const GUID& a, const GUID& b) {
  return CompareGuid(a, b) == 0;
}
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
inline bool operator<(const GUID& a, const GUID& b) {
  return CompareGuid(a, b) < 0;
}

// 36 lower-case hexadecimal characters, "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx".
std::string FormatGuid(const GUID& g);

// Parses the registry form (with or without braces, either case); false on
// anything else.
bool ParseGuid(const std::string& text, GUID* out);

}  // namespace corvalt

#endif  // CORVALT_TAGS_GUID_H_
