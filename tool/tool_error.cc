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

namespace {

thread_local std::string* heldWarnings = nullptr;

}  // namespace

void PrintWarning(const std::string& file, const std::string& text) {
  const std::string line = "corvalt: warning: " + file + ": " + text + "\n";
  if (heldWarnings != nullptr) {
    *heldWarnings += line;
  } else {
    std::cerr << line << std::flush;
  }
}

WarningHold::WarningHold(std::string* into) : previous_(heldWarnings) {
  heldWarnings = into;
}

WarningHold::~WarningHold() { heldWarnings = previous_; }

}  // namespace tool
}  // namespace corvalt
