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

namespace guid_literal {

// Where the 16 registry-order digit pairs of "xxxxxxxx-xxxx-xxxx-xxxx-
// xxxxxxxxxxxx" begin.
constexpr int kPairAt[16] = {0,  2,  4,  6,  9,  11, 14, 16,
                             19, 21, 24, 26, 28, 30, 32, 34};

// A hexadecimal digit's value; anything else stops compilation of a
// constant built from it.
constexpr uint8_t Digit(char c) {
  return c >= '0' && c <= '9'   ? uint8_t(c - '0')
         : c >= 'a' && c <= 'f' ? uint8_t(c - 'a' + 10)
         : c >= 'A' && c <= 'F' ? uint8_t(c - 'A' + 10)
                                : throw "not a hexadecimal digit";
}

constexpr uint8_t Pair(const char* text, int i) {
  return uint8_t(Digit(text[kPairAt[i]]) << 4 | Digit(text[kPairAt[i] + 1]));
}

constexpr const char* Checked(const char (&text)[37]) {
  return text[8] == '-' && text[13] == '-' && text[18] == '-' && text[23] == '-'
             ? text
             : throw "not a GUID in registry form";
}

}  // namespace guid_literal

// A GUID from its 16 bytes in registry order, where the three leading
// fields are big-endian.
constexpr GUID GuidFromRegistryOrder(const uint8_t (&d)[16]) {
  return MakeGuid(
      uint32_t(d[0]) << 24 | uint32_t(d[1]) << 16 | uint32_t(d[2]) << 8 | d[3],
      uint16_t(d[4] << 8 | d[5]), uint16_t(d[6] << 8 | d[7]), d[8], d[9], d[10],
      d[11], d[12], d[13], d[14], d[15]);
}

// A GUID written in its 36-character registry form, for tables of
// constants: GuidLiteral("67f6af80-f753-11cf-9d89-0080c72e70a3").
constexpr GUID GuidLiteral(const char (&text)[37]) {
  const char* checked = guid_literal::Checked(text);
  uint8_t digits[16] = {};
  for (int i = 0; i < 16; ++i) digits[i] = guid_literal::Pair(checked, i);
  return GuidFromRegistryOrder(digits);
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
