// Messages on standard error, one line each, naming the file.
#include "tool/tool_error.h"

#include <iostream>

namespace corvalt {
namespace tool {

void PrintError(const std::string& file, const std::string& cause) {
  std::cerr << "corvalt: " << file << ": " << cause << std::endl;
}

void PrintWarning(const std::string& file, const std::string& text) {
  std::cerr << "corvalt: warning: " << file << ": " << text << std::endl;
}

}  // namespace tool
}  // namespace corvalt
