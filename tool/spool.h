// Text put aside in an unnamed temporary file, for output whose opening
// sums up what follows (counts, a verdict): the rest is spooled as it is
// made and copied out after the opening, so that memory does not grow
// with the output.
#ifndef CORVALT_TOOL_SPOOL_H_
#define CORVALT_TOOL_SPOOL_H_

#include <ostream>

#include "tool/output_target.h"

namespace corvalt {
namespace tool {

class Spool {
 public:
  // In $TMPDIR, else /tmp; throws ToolError when no file can be made there.
  Spool();
  ~Spool();
  Spool(const Spool&) = delete;
  Spool& operator=(const Spool&) = delete;

  std::ostream& Stream() { return stream_; }
  // Writes everything spooled so far to out; throws ToolError when the
  // temporary file failed.
  void CopyTo(std::ostream& out);

 private:
  int fd_;
  DescriptorBuffer buffer_;
  std::ostream stream_;
};

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_SPOOL_H_
