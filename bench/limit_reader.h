// The limit reader: what reading these files costs at best today. The file
// is mapped, never copied; each compressed body is inflated by libdeflate
// in one whole-buffer call into one reused buffer, a plain body is read in
// place in the mapping; the bodies then go to the same equal-work decoding
// as the baseline's.
#ifndef CORVALT_BENCH_LIMIT_READER_H_
#define CORVALT_BENCH_LIMIT_READER_H_

#include <string>

#include "bench/read_figures.h"

namespace corvalt {
namespace bench {

// With verify, the figures' hash covers every value returned.
ReadFigures ReadWithLimit(const std::string& path, bool verify);

}  // namespace bench
}  // namespace corvalt

#endif  // CORVALT_BENCH_LIMIT_READER_H_
