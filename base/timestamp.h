// TIMESTAMPPQDIF, the format's time: days since 1900-01-01 as an unsigned
// 32-bit count, then seconds within the day as a 64-bit float. The value
// type every layer and front end passes times in; its stored layout is the
// element layer's (elements/timestamp.h).
#ifndef CORVALT_BASE_TIMESTAMP_H_
#define CORVALT_BASE_TIMESTAMP_H_

#include <cstdint>

namespace corvalt {

struct TIMESTAMPPQDIF {
  uint32_t day = 0;
  double sec = 0.0;
};

// Fractional days: days + seconds / 86400.
inline double TimestampToDays(const TIMESTAMPPQDIF& t) {
  return t.sec / 86400.0 + double(t.day);
}

}  // namespace corvalt

#endif  // CORVALT_BASE_TIMESTAMP_H_
