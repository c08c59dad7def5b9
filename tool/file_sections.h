// Runs a command on several files, one section each: for text, each
// file's output after a "==> FILE <==" line (a blank line between
// sections), for JSON one array of each file's document. A file that
// fails is named with its error, and the others go on; one file alone is
// written as the command writes it.
#ifndef CORVALT_TOOL_FILE_SECTIONS_H_
#define CORVALT_TOOL_FILE_SECTIONS_H_

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace corvalt {
namespace tool {

// run(file, out) writes one file's section and returns its exit status.
// The status is the highest of the files' (1 for a file that failed).
// UsageError goes through, as it concerns every file.
int RunForEachFile(
    const std::vector<std::string>& files, bool json, std::ostream& out,
    const std::function<int(const std::string&, std::ostream&)>& run);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_FILE_SECTIONS_H_
