// The OBS argument of `show` and `export`: an observation number as
// `corvalt info` lists them, checked against the file.
#ifndef CORVALT_TOOL_OBSERVATION_NUMBER_H_
#define CORVALT_TOOL_OBSERVATION_NUMBER_H_

#include <string>

namespace corvalt {
namespace tool {

// True when text reads as a whole number ("3", "-1"), in range or not.
bool LooksLikeNumber(const std::string& text);

// The number that `text` gives for a file of `count` observations; throws
// UsageError ("OBS must be an observation number 0..37, got -1") when it
// is not one.
int ParseObservationNumber(const std::string& text, int count);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_OBSERVATION_NUMBER_H_
