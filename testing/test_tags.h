// Tags for element tests: made-up GUIDs whose order is set by their first
// and last stored bytes.
#ifndef CORVALT_TESTING_TEST_TAGS_H_
#define CORVALT_TESTING_TEST_TAGS_H_

#include <cstdint>

#include "tags/guid.h"

namespace corvalt {

inline GUID Tag(uint8_t first, uint8_t last = 0) {
  GUID g{};
  g.bytes[0] = first;
  g.bytes[15] = last;
  return g;
}

}  // namespace corvalt

#endif  // CORVALT_TESTING_TEST_TAGS_H_
