// Writes a fuzz seed corpus into the directory given: for the read path,
// every sample file of the test catalogue, plain and compressed, and a
// small file of every hostile input class of testing/hostile_inputs.h, one
// file each; with --inflate, for the differential inflate target, every
// crafted zlib stream of testing/crafted_deflate.h, one file per stream.
//
//   make_corpus <directory>
//   make_corpus --inflate <directory>
#include <cstdio>
#include <string>
#include <vector>

#include "testing/crafted_deflate.h"
#include "testing/file_builder.h"
#include "testing/hostile_inputs.h"
#include "testing/sample_files.h"

namespace {

using corvalt::testfile::HostileKind;

// A scale of each hostile class small enough to fuzz quickly and large
// enough to reach the limits that keep the class in bounds.
const corvalt::testfile::HostileScale kSeedScales[] = {
    {HostileKind::kSharedBody, 4, int64_t(1) << 20},
    {HostileKind::kInflatingBodies, 3, int64_t(256) << 10},
    {HostileKind::kDescendingTags, 2000, 0},
    {HostileKind::kDescendingTagsDeflated, 2000, 0},
    {HostileKind::kManySettings, 300, 0},
    {HostileKind::kManySettingsManyObservations, 200, 0},
    {HostileKind::kFailedLoads, 300, 0},
    {HostileKind::kLongNames, 40, 99998},
    {HostileKind::kHugeIncrements, 3, int64_t(1) << 19},
    {HostileKind::kManyRecords, 300, 0},
    {HostileKind::kLoopingChain, 300, 0},
    {HostileKind::kSharedSeries, 200, int64_t(1) << 16},
    {HostileKind::kVectorAtAllowance, 1, int64_t(1) << 20},
    {HostileKind::kSharedVector, 8, int64_t(1) << 18},
    {HostileKind::kManyDefinitions, 300, 0},
    {HostileKind::kManyEqualNames, 300, 0},
};

bool WriteBytes(const std::vector<uint8_t>& bytes, const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool written =
      std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && written;
}

bool WriteSeed(const std::vector<uint8_t>& bytes, const std::string& path) {
  if (WriteBytes(bytes, path)) return true;
  std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return false;
}

// The read path's seeds; the number written, or -1 when one fails.
int WriteReadSeeds(const std::string& dir) {
  int written = 0;
  for (const corvalt::testfile::SampleFile& f :
       corvalt::testfile::SampleFiles()) {
    const std::string path = dir + "/" + f.name + ".pqd";
    if (!corvalt::testfile::WriteFile(f.layout, path)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return -1;
    }
    ++written;
  }
  for (const corvalt::testfile::HostileClass& c :
       corvalt::testfile::HostileClasses()) {
    for (const corvalt::testfile::HostileScale& scale : kSeedScales) {
      if (scale.kind != c.kind) continue;
      if (!WriteSeed(corvalt::testfile::BuildHostile(scale.kind, scale.count,
                                                     scale.bytes),
                     dir + "/hostile-" + c.name + ".pqd")) {
        return -1;
      }
      ++written;
    }
  }
  return written;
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
      if (!WriteSeed(s.bytes, dir + "/" + s.name + ".zlib")) return 1;
      ++written;
    }
  } else {
    written = WriteReadSeeds(dir);
    if (written < 0) return 1;
  }
  std::printf("%d files written to %s\n", written, dir.c_str());
  return 0;
}
