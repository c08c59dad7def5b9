// Digits only, with an optional minus so that "-1" is told what is
// expected rather than taken for an option.
#include "tool/observation_number.h"

#include <cstdlib>

#include "tool/tool_error.h"

namespace corvalt {
namespace tool {

bool LooksLikeNumber(const std::string& text) {
  size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
  if (i == text.size()) return false;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

int ParseObservationNumber(const std::string& text, int count) {
  if (count == 0) {
    throw UsageError(
        "OBS must be an observation number, but the file has "
        "no observations (got " +
        text + ")");
  }
  const std::string expected = "OBS must be an observation number 0.." +
                               std::to_string(count - 1) + ", got " + text;
  if (!LooksLikeNumber(text) || text.size() > 10) throw UsageError(expected);
  const long long number = std::atoll(text.c_str());
  if (number < 0 || number >= count) throw UsageError(expected);
  return int(number);
}

}  // namespace tool
}  // namespace corvalt
