// Reading the host's cap on decoded bytes from the environment.
#include "reader/decoded_cap.h"

#include <cstdlib>
#include <limits>

namespace corvalt {

int64_t DecodedCapFromEnvironment() {
  const char* text = std::getenv(kMaxDecodedBytesVariable);
  if (text == nullptr || *text == '\0') return -1;
  int64_t cap = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return -1;
    const int digit = *c - '0';
    if (cap > (std::numeric_limits<int64_t>::max() - digit) / 10) return -1;
    cap = cap * 10 + digit;
  }
  return cap;
}

}  // namespace corvalt
