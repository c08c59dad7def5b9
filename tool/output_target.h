// Where a command writes its data: standard output, or a file given with
// -o, created on first use. A failed write ends the command with the
// system's reason ("cannot write out.csv: No space left on device"), kept
// from the write that failed.
#ifndef CORVALT_TOOL_OUTPUT_TARGET_H_
#define CORVALT_TOOL_OUTPUT_TARGET_H_

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

namespace corvalt {
namespace tool {

// A buffered stream over a file descriptor that remembers why its first
// failed write failed.
class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int fd);
  ~DescriptorBuffer() override;
  DescriptorBuffer(const DescriptorBuffer&) = delete;
  DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

  // errno of the first failed write; 0 while none failed.
  int Error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  // A write of a buffer's worth or more goes to the descriptor directly.
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  bool Drain();
  bool WriteAll(const char* p, size_t n);

  int fd_;
  int error_ = 0;
  // Left uninitialised: a command writing a file per observation would
  // otherwise clear a megabyte for each of a few lines.
  std::unique_ptr<char[]> buffer_;
};

class OutputTarget {
 public:
  // Standard output when path is empty or "-" (through `standardOut`
  // unless that is std::cout, which is written by descriptor so that a
  // failure keeps its reason); otherwise the file, created at once (throws
  // ToolError when it cannot be).
  OutputTarget(const std::string& path, std::ostream& standardOut);
  ~OutputTarget();
  OutputTarget(const OutputTarget&) = delete;
  OutputTarget& operator=(const OutputTarget&) = delete;

  std::ostream& Stream() { return *stream_; }
  // Throws ToolError when a write has failed so far.
  void Check();
  // Flushes, then Check().
  void Finish();

 private:
  std::string name_;
  int fd_ = -1;  // a file this target opened
  DescriptorBuffer* buffer_ = nullptr;
  std::ostream own_;
  std::ostream* stream_;
};

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_OUTPUT_TARGET_H_
