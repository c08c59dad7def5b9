// The names of the container's compression settings.
#include "tool/container_settings.h"

#include "tags/tag_ids.h"
#include "tool/names.h"

namespace corvalt {
namespace tool {

std::string CompressionStyleName(int style) {
  return IntIdentifierName(tagCompressionStyleID, style);
}

std::string CompressionAlgorithmName(int algorithm) {
  return IntIdentifierName(tagCompressionAlgorithmID, algorithm);
}

}  // namespace tool
}  // namespace corvalt
