// Writes the fuzz seed corpus: every sample file of the test catalogue,
// plain and compressed, one file per sample, into the directory given.
//
//   make_corpus <directory>
#include <cstdio>
#include <string>

#include "testing/file_builder.h"
#include "testing/sample_files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <directory>\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  int written = 0;
  for (const corvalt::testfile::SampleFile& f :
       corvalt::testfile::SampleFiles()) {
    const std::string path = dir + "/" + f.name + ".pqd";
    if (!corvalt::testfile::WriteFile(f.layout, path)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    ++written;
  }
  std::printf("%d files written to %s\n", written, dir.c_str());
  return 0;
}
