// Open failures in words: the path's own problem first, then the walk's.
#include "api/open_failure.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "reader/integrity_text.h"
#include "storage/flat_file_controller.h"

namespace corvalt {
namespace {

// Why the path cannot be read as a file; empty when it can. Only looks at
// the path: opening a FIFO or device again could block.
std::string PathProblem(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    return std::string("cannot open: ") + std::strerror(errno);
  }
  if (S_ISDIR(status.st_mode)) return "is a directory";
  if (!S_ISREG(status.st_mode)) return "not a regular file";
  if (::access(path.c_str(), R_OK) != 0) {
    return std::string("cannot open: ") + std::strerror(errno);
  }
  return "";
}

// The walk's failure, with an empty medium named as such.
std::string WalkProblem(const reader::FileReader& file, const char* medium) {
  if (file.WalkCode() == kWalkNoFirstHeader && file.Size() == 0) {
    return std::string("not a PQDIF file (the ") + medium + " is empty)";
  }
  return reader::WalkFailureText(file);
}

}  // namespace

std::string PathOpenFailure(const std::string& path,
                            const reader::FileReader& file) {
  std::string problem;
  if (file.WalkCode() == kWalkNoFirstHeader) problem = PathProblem(path);
  if (problem.empty()) problem = WalkProblem(file, "file");
  return path + ": " + problem;
}

std::string MemoryOpenFailure(const reader::FileReader& file) {
  return "memory image: " + WalkProblem(file, "image");
}

}  // namespace corvalt
