// The walk's trace lines where the handle's host wants them: standard
// output until it chooses, then its function (each line without the
// newline), or nowhere.
#ifndef CORVALT_API_HOST_TRACE_H_
#define CORVALT_API_HOST_TRACE_H_

#include "api/handle.h"
#include "storage/walk_trace.h"

namespace corvalt {

class HostTrace : public WalkTrace {
 public:
  explicit HostTrace(const pqdif_handle_cell& cell);
  void Line(const char* line) override;

 private:
  bool chosen_;
  pqdif_trace_fn fn_;
  void* context_;
};

}  // namespace corvalt

#endif  // CORVALT_API_HOST_TRACE_H_
