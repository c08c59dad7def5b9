// Runs one measurement in a fresh process, so that each run starts with an
// empty heap and its peak resident memory is its own.
#ifndef CORVALT_BENCH_CHILD_PROCESS_H_
#define CORVALT_BENCH_CHILD_PROCESS_H_

#include <string>
#include <vector>

#include "bench/read_figures.h"

namespace corvalt {
namespace bench {

// Runs program with args and returns its exit status (-1 when it could
// not run); output receives what it wrote to standard output and
// peakKilobytes its peak resident memory.
int RunChild(const std::string& program, const std::vector<std::string>& args,
             std::string* output, int64_t* peakKilobytes);

// Inside a child: moves standard output (where the library's trace lines
// go) to /dev/null and returns a descriptor on the original one for the
// figures line.
int DivertStdout();

}  // namespace bench
}  // namespace corvalt

#endif  // CORVALT_BENCH_CHILD_PROCESS_H_
