// corvalt_bench_inputs DIR: writes the generated benchmark inputs into DIR
// (files already there are kept).
#include <cstdio>

#include "bench/bench_inputs.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  return corvalt::bench::WriteInputs(argv[1]) ? 0 : 1;
}
