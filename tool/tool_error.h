// The failure of a command: a one-line cause that main prints after the
// file's name, with exit status 1; and the one format of every message the
// tool writes on standard error.
#ifndef CORVALT_TOOL_TOOL_ERROR_H_
#define CORVALT_TOOL_TOOL_ERROR_H_

#include <stdexcept>
#include <string>

namespace corvalt {
namespace tool {

class ToolError : public std::runtime_error {
 public:
  explicit ToolError(const std::string& cause) : std::runtime_error(cause) {}
};

// "corvalt: FILE: cause" on standard error.
void PrintError(const std::string& file, const std::string& cause);
// "corvalt: warning: FILE: text" on standard error.
void PrintWarning(const std::string& file, const std::string& text);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_TOOL_ERROR_H_
