// Test support: sets the host's cap on decoded bytes in the environment
// for the life of an object, then restores what was there.
#ifndef CORVALT_TESTING_SCOPED_CAP_H_
#define CORVALT_TESTING_SCOPED_CAP_H_

#include <cstdlib>
#include <optional>
#include <string>

#include "reader/decoded_cap.h"

namespace corvalt {
namespace testfile {

class ScopedCap {
 public:
  // Null unsets the variable.
  explicit ScopedCap(const char* value) {
    if (const char* old = std::getenv(kMaxDecodedBytesVariable)) before = old;
    if (value == nullptr) {
      unsetenv(kMaxDecodedBytesVariable);
    } else {
      setenv(kMaxDecodedBytesVariable, value, 1);
    }
  }
  ~ScopedCap() {
    if (before) {
      setenv(kMaxDecodedBytesVariable, before->c_str(), 1);
    } else {
      unsetenv(kMaxDecodedBytesVariable);
    }
  }
  ScopedCap(const ScopedCap&) = delete;
  ScopedCap& operator=(const ScopedCap&) = delete;

 private:
  std::optional<std::string> before;
};

}  // namespace testfile
}  // namespace corvalt

#endif  // CORVALT_TESTING_SCOPED_CAP_H_
