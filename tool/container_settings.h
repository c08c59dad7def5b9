// The names of a container's compression settings, for the messages and
// checks that need the values the walk refused (the reader reports the
// values themselves).
#ifndef CORVALT_TOOL_CONTAINER_SETTINGS_H_
#define CORVALT_TOOL_CONTAINER_SETTINGS_H_

#include <string>

namespace corvalt {
namespace tool {

// "ID_COMP_STYLE_RECORDLEVEL" and the like, or the number.
std::string CompressionStyleName(int style);
std::string CompressionAlgorithmName(int algorithm);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_CONTAINER_SETTINGS_H_
