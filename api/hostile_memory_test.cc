// Memory while a host reads the worst hostile files: the peak of resident
// memory against the file size and the values handed out, and the budget
// that keeps records over one shared body from each holding a tree of it.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "api/corvalt.h"
#include "base/coding.h"
#include "storage/record_header.h"
#include "tags/tag_ids.h"
#include "testing/file_builder.h"
#include "testing/file_damage.h"
#include "testing/host_reader.h"
#include "testing/hostile_files.h"
#include "testing/memory_handle.h"
#include "testing/resource_meter.h"

namespace corvalt {
namespace {

namespace tf = testfile;
using hostile_test_files::BuiltOrFail;
using hostile_test_files::IncrementFile;
using hostile_test_files::kObservation;
using hostile_test_files::NestedFile;
using hostile_test_files::Standard;
using tf::BuiltFile;
using tf::kPlainAllocator;
using tf::PeakMemory;

// A zlib stream of `body` followed by `tail` zero bytes, deflated piece by
// piece so that the test itself never holds the inflated bytes.
std::vector<uint8_t> DeflateWithZeroTail(const std::vector<uint8_t>& body,
                                         size_t tail) {
  z_stream zs{};
  if (deflateInit(&zs, 1) != Z_OK) return {};
  std::vector<uint8_t> out;
  std::vector<uint8_t> zeros(1 << 20, 0);
  uint8_t chunk[1 << 16];
  auto feed = [&](const uint8_t* in, size_t n, int flush) {
    zs.next_in = const_cast<Bytef*>(in);
    zs.avail_in = uInt(n);
    do {
      zs.next_out = chunk;
      zs.avail_out = sizeof chunk;
      deflate(&zs, flush);
      out.insert(out.end(), chunk, chunk + (sizeof chunk - zs.avail_out));
    } while (zs.avail_out == 0);
  };
  feed(body.data(), body.size(), Z_NO_FLUSH);
  for (size_t left = tail; left > 0;) {
    const size_t n = std::min(left, zeros.size());
    left -= n;
    feed(zeros.data(), n, left == 0 ? Z_FINISH : Z_NO_FLUSH);
  }
  deflateEnd(&zs);
  return out;
}

// The standard file with `extra` more records whose headers all point at
// the observation's body, which holds a vector of `vectorBytes` bytes
// under a tag that nothing decodes.
BuiltFile OverlappingRecords(int extra, int vectorBytes) {
  tf::FileLayout layout = tf::StandardSampleLayout();
  tf::Observation o = tf::StandardObservation();
  o.extra.push_back(
      tf::Vector(tagCharactDuration,
                 tf::Raw(ID_PHYS_TYPE_UNS_INTEGER1,
                         std::vector<uint8_t>(size_t(vectorBytes), 7))));
  layout.records[2] = tf::ObservationRecord(o);
  BuiltFile file = BuiltOrFail(layout);
  const int64_t body = int64_t(tf::BodyStart(file, kObservation));
  const int32_t size = tf::BodyLength(file, kObservation);
  for (int i = 0; i < extra; ++i) {
    tf::AppendHeader(file, tagRecObservation, body, size);
  }
  return file;
}

// Bodies of one file read at most twice its length plus 1 MiB in stored
// bytes, so records whose headers all point at one body do not each hold a
// tree of it: past the budget their requests give null.
TEST(HostileFiles, RecordsSharingOneBodyLoadItOnlyWithinABudget) {
  const BuiltFile file = OverlappingRecords(200, 100000);
  int64_t walked = 0;  // container, data source, settings, observation
  for (int i = 0; i <= kObservation; ++i) walked += tf::BodyLength(file, i);
  const int64_t shared = tf::BodyLength(file, kObservation);
  const int64_t budget = 2 * int64_t(file.bytes.size()) + (1 << 20);
  const int expected = 1 + int((budget - walked) / shared);
  ASSERT_LT(expected, 100);
  pqdif_handle h = pqdif_create();
  ASSERT_EQ(OpenHandleFromMemory(h, file.bytes.data(),
                                 int32_t(file.bytes.size()), nullptr),
            1);
  ASSERT_EQ(pqdif_record_count(h), 204);
  EXPECT_EQ(tf::ReadAsHost(h).observations, expected);
  pqdif_destroy(h);
}

struct MemoryCase {
  const char* what;
  std::function<std::vector<uint8_t>()> build;
  // Whether the bound below must hold (the other rows are only measured).
  bool bounded;
};

// Peak memory while a host reads the worst files stays within a multiple
// of the file size (the inflate limit's 64 and some room) plus the values
// handed out. The sanitizers'
// allocators keep freed memory in quarantine, so there the figures are
// only reported.
TEST(HostileFiles, WorstFilesStayWithinAMultipleOfTheirSize) {
  if (!PeakMemory::Reset() || PeakMemory::PeakBytes() < 0) {
    GTEST_SKIP() << "the peak of resident memory cannot be measured here";
  }
  const MemoryCase kCases[] = {
      {"zlib body inflating to 1 GB",
       [] {
         return tf::WithBody(tf::Deflated(Standard(true)), kObservation,
                             DeflateWithZeroTail(
                                 tf::StoredBody(Standard(true), kObservation),
                                 size_t(1) << 30))
             .bytes;
       },
       true},
      {"increment counts of 2e8 points",
       [] {
         return BuiltOrFail(IncrementFile({1, 2e8, 0.0})).bytes;
       },
       true},
      {"collections nested 200 deep",
       [] { return BuiltOrFail(NestedFile(200)).bytes; }, true},
      {"200 records over one body of 1 MB",
       [] { return OverlappingRecords(200, 999999).bytes; }, true},
  };
  for (const MemoryCase& c : kCases) {
    const std::vector<uint8_t> bytes = c.build();
    ASSERT_TRUE(PeakMemory::Reset());
    const int64_t before = PeakMemory::CurrentBytes();
    pqdif_handle h = pqdif_create();
    OpenHandleFromMemory(h, bytes.data(), int32_t(bytes.size()), nullptr);
    tf::HostReport report = tf::ReadAsHost(h);
    pqdif_destroy(h);
    const int64_t rise = PeakMemory::PeakBytes() - before;
    // A zlib body may inflate to 64 times its stored size.
    const int64_t bound = 80 * int64_t(bytes.size()) +
                          2 * int64_t(sizeof(double)) * report.valuesDecoded +
                          (int64_t(96) << 20);
    std::printf("peak memory: %s: file %zu bytes, %lld values, rise %lld KB\n",
                c.what, bytes.size(), (long long)report.valuesDecoded,
                (long long)(rise >> 10));
    RecordProperty(c.what, std::to_string(rise >> 10) + " KB");
    if (kPlainAllocator && c.bounded) {
      EXPECT_LE(rise, bound) << c.what;
    }
  }
}

}  // namespace
}  // namespace corvalt
