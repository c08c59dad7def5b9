// Where the record walk's fixed trace lines go: a sink that the caller of
// the walk chooses (the C interface's is standard output).
#ifndef CORVALT_STORAGE_WALK_TRACE_H_
#define CORVALT_STORAGE_WALK_TRACE_H_

#include <cstdio>

namespace corvalt {

class WalkTrace {
 public:
  virtual ~WalkTrace() = default;
  // One whole line, "ReadHeaders 346 \n" and the like, end of line included.
  virtual void Line(const char* line) = 0;
};

// Lines to a C stream through the C runtime's formatted output; a null
// stream takes nothing.
class StdioWalkTrace : public WalkTrace {
 public:
  explicit StdioWalkTrace(std::FILE* file) : file_(file) {}
  void Line(const char* line) override {
    if (file_ != nullptr) std::fprintf(file_, "%s", line);
  }

 private:
  std::FILE* file_;
};

}  // namespace corvalt

#endif  // CORVALT_STORAGE_WALK_TRACE_H_
