// The stored layout of a TIMESTAMPPQDIF: the day count in 4 bytes, then
// the seconds as a 64-bit float; 12 bytes in all.
#ifndef CORVALT_ELEMENTS_TIMESTAMP_H_
#define CORVALT_ELEMENTS_TIMESTAMP_H_

#include <cstdint>

#include "base/coding.h"
#include "base/timestamp.h"

namespace corvalt {

constexpr int kTimestampSize = 12;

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

}  // namespace corvalt

#endif  // CORVALT_ELEMENTS_TIMESTAMP_H_
