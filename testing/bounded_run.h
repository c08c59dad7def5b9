// Test support: runs a program of the build under an address-space limit
// (what `ulimit -v` sets), its standard output to a file, and tells what it
// cost: its exit, its peak resident memory, its processor time, how much
// it wrote and, where the machine counts them, its instructions.
#ifndef CORVALT_TESTING_BOUNDED_RUN_H_
#define CORVALT_TESTING_BOUNDED_RUN_H_

#include <cstdint>
#include <string>
#include <vector>

namespace corvalt {
namespace testfile {

struct BoundedRun {
  bool exited = false;    // false: killed by a signal (or not started)
  int status = -1;        // exit status when exited, else the signal
  int64_t peakBytes = 0;  // peak resident memory
  double cpuSeconds = 0.0;
  int64_t outputBytes = 0;
  int64_t instructions = -1;  // -1 where the machine does not count them
  std::string err;            // the first 4 KB of standard error
};

// Runs program with args, standard output to `output` (a path), standard
// input empty, the address space limited to `limitBytes`, killed after
// `timeoutSeconds` of processor time.
BoundedRun RunBounded(const std::string& program,
                      const std::vector<std::string>& args,
                      const std::string& output, int64_t limitBytes,
                      int timeoutSeconds = 60);

}  // namespace testfile
}  // namespace corvalt

#endif  // CORVALT_TESTING_BOUNDED_RUN_H_
