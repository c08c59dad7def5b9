// Writes a fuzz seed corpus into the directory given: for the read path,
// every sample file of the test catalogue, plain and compressed, one file
// per sample; with --inflate, for the differential inflate target, every
// crafted zlib stream of testing/crafted_deflate.h, one file per stream.
//
//   make_corpus <directory>
//   make_corpus --inflate <directory>
#include <cstdio>
#include <string>

#include "testing/crafted_deflate.h"
#include "testing/file_builder.h"
#include "testing/sample_files.h"

namespace {

bool WriteBytes(const std::vector<uint8_t>& bytes, const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool written =
      std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  const bool inflate = argc == 3 && std::string(argv[1]) == "--inflate";
  if (argc != 2 && !inflate) {
    std::fprintf(stderr, "usage: %s [--inflate] <directory>\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[argc - 1];
  int written = 0;
  if (inflate) {
    for (const corvalt::crafted::Stream& s : corvalt::crafted::Streams()) {
      const std::string path = dir + "/" + s.name + ".zlib";
      if (!WriteBytes(s.bytes, path)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
      }
      ++written;
    }
  } else {
    for (const corvalt::testfile::SampleFile& f :
         corvalt::testfile::SampleFiles()) {
      const std::string path = dir + "/" + f.name + ".pqd";
      if (!corvalt::testfile::WriteFile(f.layout, path)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
      }
      ++written;
    }
  }
  std::printf("%d files written to %s\n", written, dir.c_str());
  return 0;
}
