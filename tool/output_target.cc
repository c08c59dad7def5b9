// Writes go to the descriptor in 1 MiB blocks, so that gigabytes of
// output take few system calls; the first errno of a failed write is the
// reason reported.
#include "tool/output_target.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>

#include "tool/tool_error.h"

namespace corvalt {
namespace tool {
namespace {

constexpr size_t kBufferSize = 1024 * 1024;

}  // namespace

DescriptorBuffer::DescriptorBuffer(int fd)
    : fd_(fd), buffer_(new char[kBufferSize]) {
  setp(buffer_.get(), buffer_.get() + kBufferSize);
}

// A failure in this last drain cannot be reported, so callers need OutputTarget::Finish first.
DescriptorBuffer::~DescriptorBuffer() { Drain(); }

bool DescriptorBuffer::WriteAll(const char* p, size_t left) {
  // One write may take only part of the block: with 1000 bytes left and 600 taken, the loop goes
  // on with 400. Once error_ is set, later calls write nothing.
  while (left > 0 && error_ == 0) {
    const ssize_t n = ::write(fd_, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      break;
    }
    p += n;
    left -= size_t(n);
  }
  return error_ == 0;
}

bool DescriptorBuffer::Drain() {
  WriteAll(pbase(), size_t(pptr() - pbase()));
  // The buffer is emptied even after a failure; the bytes are dropped, but error_ remains.
  setp(buffer_.get(), buffer_.get() + kBufferSize);
  return error_ == 0;
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c) {
  if (!Drain()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  // Plain c could be eof here, which would read as failure.
  return traits_type::not_eof(c);
}

std::streamsize DescriptorBuffer::xsputn(const char* s, std::streamsize n) {
  if (size_t(n) < kBufferSize) return std::streambuf::xsputn(s, n);
  // Buffered bytes go out first to keep the output in order.
  if (!Drain() || !WriteAll(s, size_t(n))) return 0;
  return n;
}

int DescriptorBuffer::sync() { return Drain() ? 0 : -1; }

OutputTarget::OutputTarget(const std::string& path, std::ostream& standardOut)
    : name_(path), own_(nullptr), stream_(&standardOut) {
  if (path.empty() || path == "-") {
    name_ = "the output";
    if (&standardOut != &std::cout) return;
    // Text already held by std::cout must precede what is written straight to the descriptor.
    std::cout.flush();
    buffer_ = new DescriptorBuffer(STDOUT_FILENO);
  } else {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) throw WriteFailure(path, errno);
    buffer_ = new DescriptorBuffer(fd_);
  }
  // own_ starts in a bad state for lack of a buffer; setting one clears it.
  own_.rdbuf(buffer_);
  stream_ = &own_;
}

OutputTarget::~OutputTarget() {
  own_.rdbuf(nullptr);
  // Deleting the buffer drains it, so the descriptor is closed afterwards.
  delete buffer_;
  if (fd_ >= 0) ::close(fd_);
}

void OutputTarget::Check() {
  // Tested before the stream state, which knows no errno.
  if (buffer_ != nullptr && buffer_->Error() != 0) {
    throw WriteFailure(name_, buffer_->Error());
  }
  if (!*stream_) throw WriteFailure(name_, 0);
}

void OutputTarget::Finish() {
  stream_->flush();
  Check();
  if (fd_ >= 0) {
    const int fd = fd_;
    // Cleared first, so the destructor does not close it again if this throws.
    fd_ = -1;
    if (::close(fd) != 0) throw WriteFailure(name_, errno);
  }
}

}  // namespace tool
}  // namespace corvalt
