// The benchmark cases: which file each one reads, generated or real.
#ifndef CORVALT_BENCH_BENCH_CASES_H_
#define CORVALT_BENCH_BENCH_CASES_H_

#include <string>
#include <vector>

namespace corvalt {
namespace bench {

struct BenchCase {
  std::string name;
  // A file name inside the data directory, or an absolute path.
  std::string file;
  std::string description;
};

// The real recording, read in place when it is there.
std::string RealRecordingPath();

// Every case, in the order the tables print them.
std::vector<BenchCase> AllCases();

// The file a case reads, given the data directory of generated inputs.
std::string CasePath(const BenchCase& c, const std::string& dataDir);

}  // namespace bench
}  // namespace corvalt

#endif  // CORVALT_BENCH_BENCH_CASES_H_
