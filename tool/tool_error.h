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

  // The file the failure concerns, when the command works on several;
  // empty when it is the command's one file.
  const std::string& File() const { return file_; }
  void SetFileIfUnset(const std::string& file) {
    if (file_.empty()) file_ = file;
  }

 private:
  std::string file_;
};

// Runs work(), naming `file` in any ToolError it throws.
template <typename Work>
auto InFile(const std::string& file, Work work) -> decltype(work()) {
  try {
    return work();
  } catch (ToolError& e) {
    e.SetFileIfUnset(file);
    throw;
  }
}

// A command line that asks for something the command cannot do (an
// observation number out of range, options that do not go together): one
// line saying what was expected, exit status 2.
class UsageError : public ToolError {
 public:
  explicit UsageError(const std::string& cause) : ToolError(cause) {}
};

// "cannot write WHAT: reason" with the system's reason for the last failed
// call (errno), or "cannot write WHAT" when the system gave none.
ToolError WriteFailure(const std::string& what, int error);

// "corvalt: FILE: cause" on standard error; "corvalt: cause" when file is
// empty.
void PrintError(const std::string& file, const std::string& cause);
// "corvalt: warning: FILE: text" on standard error; without a file,
// "corvalt: warning: text".
void PrintWarning(const std::string& file, const std::string& text);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_TOOL_ERROR_H_
