// The baseline: only the work that no reader of these files can avoid.
// It reads each header and body once, inflates a compressed body with
// zlib in one call into one buffer, walks the entries just far enough to
// find each series values vector, and converts the values to doubles in a
// loop per physical type. Nothing is kept between records.
#ifndef CORVALT_BENCH_BASELINE_READER_H_
#define CORVALT_BENCH_BASELINE_READER_H_

#include <string>

#include "bench/read_figures.h"

namespace corvalt {
namespace bench {

ReadFigures ReadWithBaseline(const std::string& path);

}  // namespace bench
}  // namespace corvalt

#endif  // CORVALT_BENCH_BASELINE_READER_H_
