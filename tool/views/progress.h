// A progress line on standard error for long work, shown only when
// standard error is a terminal and the work has run for a moment.
#ifndef CORVALT_TOOL_PROGRESS_H_
#define CORVALT_TOOL_PROGRESS_H_

#include <chrono>
#include <string>

namespace corvalt {
namespace tool {

class Progress {
 public:
  // `total` steps of the work named by `label`.
  Progress(const std::string& label, int total);
  // Clears the line if one was drawn.
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // `done` of the total steps are finished.
  void Update(int done);

 private:
  std::string label_;
  int total_;
  bool enabled_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_PROGRESS_H_
