// The benchmark cases and the files behind them.
#include "bench/bench_cases.h"

namespace corvalt {
namespace bench {

// Names the benchmark cases and settles which path each one reads. A case holds either a name to
// be joined to the data directory or an absolute path, and CasePath tells the two apart by the
// leading slash.
std::string RealRecordingPath() {
  return std::string(CORVALT_SHARED_DIR) + "/fixtures/real/meter-trend-day.pqd";
}

// The names serve as keys: GeneratedLayout in bench_inputs.cc picks a layout by them and
// PrintScaling looks up both trend sizes, so a rename has to be made there too.
std::vector<BenchCase> AllCases() {
  return {
      {"waveform-zlib", "waveform-zlib.pqd",
       "200 obs x 12 ch x 65,536 INTEGER2, record-level zlib"},
      {"waveform-plain", "waveform-plain.pqd", "the same, uncompressed"},
      {"trend-10k", "trend-10k.pqd", "10,000 obs x 4 REAL8 series x 16, zlib"},
      {"trend-100k", "trend-100k.pqd",
       "100,000 obs x 4 REAL8 series x 16, zlib"},
      {"trend-hrms", "trend-hrms.pqd",
       "1,000 obs x 63 ch x 4 series, 288 values in 66 of them (the real "
       "harmonic trend's shape), zlib"},
      {"real", RealRecordingPath(), "meter-trend-day.pqd (real recording)"},
      {"days-13", "days-13",
       "13 daily trend files in the real recording's shape, one process"},
      {"real-13", "real-13",
       "the real recording read 13 times as 13 files, one process"},
  };
}

std::string CasePath(const BenchCase& c, const std::string& dataDir) {
  // With dataDir /tmp/x, trend-10k.pqd becomes /tmp/x/trend-10k.pqd.
  if (!c.file.empty() && c.file[0] == '/') return c.file;
  return dataDir + "/" + c.file;
}

}  // namespace bench
}  // namespace corvalt
