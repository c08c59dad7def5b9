// Messages on standard error, one line each, naming the file.
#include "tool/tool_error.h"

#include <cstring>
#include <iostream>

namespace corvalt {
namespace tool {

ToolError WriteFailure(const std::string& what, int error) {
  return ToolError(
      "cannot write " + what +
      (error != 0 ? ": " + std::string(std::strerror(error)) : std::string()));
}

void PrintError(const std::string& file, const std::string& cause) {
  std::cerr << "corvalt: " << (file.empty() ? "" : file + ": ") << cause
            << std::endl;
}

void PrintWarning(const std::string& file, const std::string& text) {
  std::cerr << "corvalt: warning: " << (file.empty() ? "" : file + ": ") << text
            << std::endl;
}

}  // namespace tool
}  // namespace corvalt
