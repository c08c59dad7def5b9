// Test support: a temporary FILE* that collects what the code under test
// prints to it, such as the trace lines of the record walk.
#ifndef CORVALT_TESTING_TRACE_CAPTURE_H_
#define CORVALT_TESTING_TRACE_CAPTURE_H_

#include <cstdio>
#include <string>

namespace corvalt {
namespace testfile {

class TraceCapture {
 public:
  TraceCapture() : file_(std::tmpfile()) {}
  ~TraceCapture() {
    if (file_ != nullptr) std::fclose(file_);
  }
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;

  std::FILE* file() const { return file_; }

  // Everything printed so far.
  std::string Text() const {
    std::string text;
    if (file_ == nullptr) return text;
    std::fflush(file_);
    long end = std::ftell(file_);
    std::rewind(file_);
    int c;
    while ((c = std::fgetc(file_)) != EOF) text.push_back(char(c));
    std::fseek(file_, end, SEEK_SET);
    return text;
  }

 private:
  std::FILE* file_;
};

}  // namespace testfile
}  // namespace corvalt

#endif  // CORVALT_TESTING_TRACE_CAPTURE_H_
