// The compression settings of a file's container record, read on the
// library's own path (header and body through a pass-through stream), for
// the messages and checks that need the values the walk refused.
#ifndef CORVALT_TOOL_CONTAINER_SETTINGS_H_
#define CORVALT_TOOL_CONTAINER_SETTINGS_H_

#include <string>

namespace corvalt {
namespace tool {

struct CompressionSettings {
  bool present = false;  // both settings stored as UNS_INTEGER4 scalars
  int style = 0;
  int algorithm = 0;
};

// The settings of the first record of the file at path; not present when
// it cannot be read, is no container, or lacks either setting.
CompressionSettings ReadCompressionSettings(const std::string& path);

// "ID_COMP_STYLE_RECORDLEVEL" and the like, or the number.
std::string CompressionStyleName(int style);
std::string CompressionAlgorithmName(int algorithm);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_CONTAINER_SETTINGS_H_
