// The baseline: the library's work done plainly with zlib. It reads each
// header and body once with stdio, inflates a compressed body with zlib in
// one call into one buffer, and hands the body to the equal-work decoding
// (every value of every series returned to the host as the library returns
// it). Nothing but the context records' descriptions is kept.
#ifndef CORVALT_BENCH_BASELINE_READER_H_
#define CORVALT_BENCH_BASELINE_READER_H_

#include <string>

#include "bench/read_figures.h"

namespace corvalt {
namespace bench {

// With verify, the figures' hash covers every value returned.
ReadFigures ReadWithBaseline(const std::string& path, bool verify);

}  // namespace bench
}  // namespace corvalt

#endif  // CORVALT_BENCH_BASELINE_READER_H_
