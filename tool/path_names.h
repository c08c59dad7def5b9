// What the commands take from paths: whether something is there, the
// file's name, and its name without the suffix.
#ifndef CORVALT_TOOL_PATH_NAMES_H_
#define CORVALT_TOOL_PATH_NAMES_H_

#include <string>

namespace corvalt {
namespace tool {

// Whether anything (a file, a directory) is at path.
bool PathExists(const std::string& path);
// "day1.pqd" for "/data/day1.pqd".
std::string FileName(const std::string& path);
// "day1" for "/data/day1.pqd"; a name that starts with its only dot keeps
// it (".hidden").
std::string FileStem(const std::string& path);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_PATH_NAMES_H_
