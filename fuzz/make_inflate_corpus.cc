// Writes the seed corpus of the differential inflate fuzz target: every
// crafted zlib stream of testing/crafted_deflate.h, one file per stream,
// into the directory given.
//
//   make_inflate_corpus <directory>
#include <cstdio>
#include <string>

#include "testing/crafted_deflate.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <directory>\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  int written = 0;
  for (const corvalt::crafted::Stream& s : corvalt::crafted::Streams()) {
    const std::string path = dir + "/" + s.name + ".zlib";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    const bool ok =
        f != nullptr &&
        std::fwrite(s.bytes.data(), 1, s.bytes.size(), f) == s.bytes.size();
    if (f != nullptr && std::fclose(f) != 0) return 1;
    if (!ok) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    ++written;
  }
  std::printf("%d files written to %s\n", written, dir.c_str());
  return 0;
}
