// Cases of many files read in one process: the files of a case's path
// (every .pqd file of a directory, in name order, or the one file), and
// the figures of every file of a run added into one.
#ifndef CORVALT_BENCH_MANY_FILES_H_
#define CORVALT_BENCH_MANY_FILES_H_

#include <functional>
#include <string>
#include <vector>

#include "bench/read_figures.h"

namespace corvalt {
namespace bench {

// The .pqd files of a directory in name order, or the path itself when it
// is not a directory.
std::vector<std::string> FilesOf(const std::string& path);

// Adds one file's figures to the run's: times, counts and bytes summed,
// the largest body and array the largest of all, the hashes chained in
// file order (so equal work on every file gives equal run hashes).
void AddFileFigures(const ReadFigures& file, ReadFigures* run);

// Reads every file of path with read, one after the other, in this
// process.
ReadFigures ReadEveryFile(
    const std::string& path,
    const std::function<ReadFigures(const std::string&)>& read);

}  // namespace bench
}  // namespace corvalt

#endif  // CORVALT_BENCH_MANY_FILES_H_
