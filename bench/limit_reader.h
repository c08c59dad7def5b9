// The limit reader: what reading these files costs at best today. The file
// is mapped, never copied; each compressed body is inflated by libdeflate
// in one whole-buffer call into one reused buffer, a plain body is read in
// place in the mapping; the bodies then go to the same equal-work decoding
// as the baseline's.
#ifndef CORVALT_BENCH_LIMIT_READER_H_
#define CORVALT_BENCH_LIMIT_READER_H_

#include <string>
#include <vector>

#include "bench/read_figures.h"

namespace corvalt {
namespace bench {

// With verify, the figures' hash covers every value returned.
ReadFigures ReadWithLimit(const std::string& path, bool verify);

// The tight limit over many files: one limit reader whose decompressor,
// inflate buffer, record list and decoding buffers serve every file, as a
// program that reads an archive would keep them.
ReadFigures ReadWithTightLimit(const std::vector<std::string>& files,
                               bool verify);

}  // namespace bench
}  // namespace corvalt

#endif  // CORVALT_BENCH_LIMIT_READER_H_
