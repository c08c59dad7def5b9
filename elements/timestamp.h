// TIMESTAMPPQDIF: days since 1900-01-01 as an unsigned 32-bit count, then
// seconds within the day as a 64-bit float; 12 bytes when stored.
#ifndef CORVALT_ELEMENTS_TIMESTAMP_H_
#define CORVALT_ELEMENTS_TIMESTAMP_H_

#include <cstdint>

#include "base/coding.h"

namespace corvalt {

constexpr int kTimestampSize = 12;

struct TIMESTAMPPQDIF {
  uint32_t day = 0;
  double sec = 0.0;
};

inline TIMESTAMPPQDIF DecodeTimestamp(const uint8_t* p) {
  TIMESTAMPPQDIF t;
  t.day = DecodeFixed32(p);
  t.sec = DecodeDouble(p + 4);
  return t;
}
inline void EncodeTimestamp(uint8_t* p, const TIMESTAMPPQDIF& t) {
  EncodeFixed32(p, t.day);
  EncodeDouble(p + 4, t.sec);
}
// Fractional days: days + seconds / 86400.
inline double TimestampToDays(const TIMESTAMPPQDIF& t) {
  return t.sec / 86400.0 + double(t.day);
}

}  // namespace corvalt

#endif  // CORVALT_ELEMENTS_TIMESTAMP_H_
