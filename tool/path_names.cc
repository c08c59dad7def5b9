/*
 * Splits paths at '/' by text alone and asks the file system only whether something exists.
 */
#include "tool/path_names.h"

#include <sys/stat.h>

namespace corvalt {
namespace tool {

bool PathExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

std::string FileName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FileStem(const std::string& path) {
  std::string name = FileName(path);
  const size_t dot = name.find_last_of('.');
  // Only the last suffix goes: "day1.tar.gz" gives "day1.tar", while ".hidden" stays whole.
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

}  // namespace tool
}  // namespace corvalt
