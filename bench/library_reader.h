// Reads a whole file through the library's exported functions, as a host
// that wants every value of every series would.
#ifndef CORVALT_BENCH_LIBRARY_READER_H_
#define CORVALT_BENCH_LIBRARY_READER_H_

#include <string>

#include "bench/read_figures.h"

namespace corvalt {
namespace bench {

enum class LibraryRun {
  kTimed,
  // Every value goes into the figures' hash (slower).
  kVerify,
  // Opens and closes only, for profiling the record walk.
  kOpenOnly,
};

ReadFigures ReadWithLibrary(const std::string& path, LibraryRun run);

}  // namespace bench
}  // namespace corvalt

#endif  // CORVALT_BENCH_LIBRARY_READER_H_
