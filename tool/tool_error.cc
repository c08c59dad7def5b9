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

namespace {

thread_local std::string* heldMessages = nullptr;

// One line on standard error, or into the messages this thread holds.
void PrintLine(const std::string& line) {
  if (heldMessages != nullptr) {
    *heldMessages += line;
  } else {
    std::cerr << line << std::flush;
  }
}

}  // namespace

void PrintError(const std::string& file, const std::string& cause) {
  PrintLine("corvalt: " + (file.empty() ? "" : file + ": ") + cause + "\n");
}

void PrintWarning(const std::string& file, const std::string& text) {
  PrintLine("corvalt: warning: " + (file.empty() ? "" : file + ": ") + text +
            "\n");
}

WarningHold::WarningHold(std::string* into) : previous_(heldMessages) {
  heldMessages = into;
}

WarningHold::~WarningHold() { heldMessages = previous_; }

}  // namespace tool
}  // namespace corvalt
