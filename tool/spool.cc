// The temporary file is unlinked from the start (O_TMPFILE, or a name
// removed at once), so that nothing is left behind however the tool ends.
#include "tool/spool.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "tool/tool_error.h"

namespace corvalt {
namespace tool {
namespace {

std::string TemporaryDirectory() {
  const char* dir = std::getenv("TMPDIR");
  return dir != nullptr && dir[0] != '\0' ? dir : "/tmp";
}

int OpenUnnamed() {
  const std::string dir = TemporaryDirectory();
#ifdef O_TMPFILE
  const int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
#endif
  std::string name = dir + "/corvalt-XXXXXX";
  const int named = ::mkostemp(&name[0], O_CLOEXEC);
  if (named < 0) {
    throw WriteFailure("a temporary file in " + dir, errno);
  }
  ::unlink(name.c_str());
  return named;
}

}  // namespace

Spool::Spool() : fd_(OpenUnnamed()), buffer_(fd_), stream_(&buffer_) {}

Spool::~Spool() {
  // Nothing is left for the buffer to write once the descriptor is closed.
  stream_.rdbuf(nullptr);
  buffer_.pubsync();
  ::close(fd_);
}

void Spool::CopyTo(std::ostream& out) {
  stream_.flush();
  if (buffer_.Error() != 0) {
    throw WriteFailure("a temporary file", buffer_.Error());
  }
  if (::lseek(fd_, 0, SEEK_SET) < 0) {
    throw WriteFailure("a temporary file", errno);
  }
  std::vector<char> block(1 << 20);
  for (;;) {
    const ssize_t n = ::read(fd_, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw WriteFailure("a temporary file", errno);
    if (n == 0) break;
    out.write(block.data(), n);
  }
}

}  // namespace tool
}  // namespace corvalt
