// Sending the walk's trace lines to the host's choice.
#include "api/host_trace.h"

#include <cstdio>
#include <string>

namespace corvalt {

HostTrace::HostTrace(const pqdif_handle_cell& cell)
    : chosen_(cell.traceChosen),
      fn_(cell.traceFn),
      context_(cell.traceContext) {}

void HostTrace::Line(const char* line) {
  if (!chosen_) {
    StdioWalkTrace(stdout).Line(line);
    return;
  }
  if (fn_ == nullptr) return;
  std::string text(line);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  fn_(context_, text.c_str());
}

}  // namespace corvalt
