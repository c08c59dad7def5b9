// The commands' reading of many files on a pool of threads: each file is
// read on a thread of its own handle, its warnings held, and the caller
// then takes the files in the order given, their warnings written first,
// so that standard output and standard error read as a serial run's.
#ifndef CORVALT_TOOL_FILE_POOL_H_
#define CORVALT_TOOL_FILE_POOL_H_

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace corvalt {
namespace tool {

// read(i) for every file i in [0, count) on up to `jobs` threads, then,
// for i in order on this thread, i's warnings and deliver(i). A failure of
// read(i) (ToolError and the like) is thrown at i's turn, after its
// warnings, as a serial run would throw it. With one job, read(i) and
// deliver(i) run in turn on this thread, warnings written as they come.
void ForEachFileInOrder(size_t count, int jobs,
                        const std::function<void(size_t)>& read,
                        const std::function<void(size_t)>& deliver);

class PqdifFile;

// Opens each of `files` on the pool and calls read(i, file) with it (a
// failure to open or read names the file, as InFile does), then, in file
// order, writes i's warnings and its loss, as ReportLoss does, and calls
// deliver(i). Returns 1 when a file lost records, else 0.
int ForEachPqdifFileInOrder(const std::vector<std::string>& files, int jobs,
                            const std::function<void(size_t, PqdifFile&)>& read,
                            const std::function<void(size_t)>& deliver);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_FILE_POOL_H_
