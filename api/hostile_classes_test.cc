// Every class of input that once made a host read use memory or time out
// of proportion to the file, scaled down: a full read through the exported
// functions stays within 256 MiB plus 64 times the file's size, and the
// work of reading grows linearly from one size of a class to twice that.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "api/corvalt.h"
#include "observation/observation_record.h"
#include "reader/file_reader.h"
#include "storage/read_budget.h"
#include "testing/host_reader.h"
#include "testing/hostile_inputs.h"
#include "testing/memory_handle.h"
#include "testing/resource_meter.h"

namespace corvalt {
namespace {

namespace tf = testfile;
using tf::HostileKind;

struct ClassCase {
  HostileKind kind;
  const char* what;
  int count;      // the smaller size; the larger is twice it
  int64_t bytes;  // see HostileKind
};

const ClassCase kCases[] = {
    {HostileKind::kSharedBody, "headers sharing a body of 16 MiB of entries", 8,
     int64_t(16) << 20},
    {HostileKind::kInflatingBodies, "bodies inflating to 4 MiB of scalars", 4,
     int64_t(4) << 20},
    {HostileKind::kDescendingTags, "scalars whose tags descend", 20000, 0},
    {HostileKind::kDescendingTagsDeflated,
     "scalars whose tags descend, deflated", 20000, 0},
    {HostileKind::kManySettings, "channel settings by series", 1500, 0},
    {HostileKind::kManySettingsManyObservations,
     "channel settings by observations", 1000, 0},
    {HostileKind::kFailedLoads, "failed settings loads by observations", 1500,
     0},
    {HostileKind::kLongNames, "channels of one definition named 99,998 long",
     200, 99998},
    {HostileKind::kHugeIncrements, "series claiming 2^18 points each", 8,
     int64_t(1) << 18},
    {HostileKind::kManyRecords, "observation records", 2000, 0},
    {HostileKind::kLoopingChain, "records of a chain that loops back", 2000, 0},
    {HostileKind::kSharedSeries, "series sharing one of 2^17 values", 100,
     int64_t(1) << 17},
    {HostileKind::kVectorAtAllowance,
     "one vector of one-byte values just below the inflate floor", 1,
     kMinInflatedBytes - (int64_t(1) << 20)},
    {HostileKind::kSharedVector, "series linking to one vector of 2^20", 8,
     int64_t(1) << 20},
    {HostileKind::kManyDefinitions, "channel definitions, one per channel",
     2000, 0},
    {HostileKind::kManyEqualNames, "channels of one name", 2000, 0},
};

// The bound on a full host read of a file, in bytes of resident memory.
int64_t MemoryBound(size_t fileSize) {
  return (int64_t(256) << 20) + 64 * int64_t(fileSize);
}

tf::HostReport ReadFromMemory(const std::vector<uint8_t>& bytes) {
  pqdif_handle h = pqdif_create();
  OpenHandleFromMemory(h, bytes.data(), int32_t(bytes.size()), nullptr);
  tf::HostReport report = tf::ReadAsHost(h);
  pqdif_destroy(h);
  return report;
}

TEST(HostileClasses, FullReadStaysWithinTheMemoryBound) {
  if (!tf::PeakMemory::Reset() || tf::PeakMemory::PeakBytes() < 0) {
    GTEST_SKIP() << "the peak of resident memory cannot be measured here";
  }
  for (const ClassCase& c : kCases) {
    const std::vector<uint8_t> bytes =
        tf::BuildHostile(c.kind, 2 * c.count, c.bytes);
    ASSERT_TRUE(tf::PeakMemory::Reset());
    const int64_t before = tf::PeakMemory::CurrentBytes();
    const tf::HostReport report = ReadFromMemory(bytes);
    const int64_t rise = tf::PeakMemory::PeakBytes() - before;
    std::printf(
        "%s: file %zu bytes, %d observations, %lld values, rise %lld "
        "KB\n",
        c.what, bytes.size(), report.observations,
        (long long)report.valuesDecoded, (long long)(rise >> 10));
    EXPECT_GE(report.records, 1) << c.what;
    if (tf::kPlainAllocator) {
      EXPECT_LE(rise, MemoryBound(bytes.size())) << c.what;
    }
  }
}

// One body of each kind of element, inflating to the least allowance of a
// file (64 MiB) from a file of some 100 KB: its elements would take some
// three times the body, so they take what the allowance leaves, and the
// read stays within the bound.
TEST(HostileClasses, ElementsOfABodyAtTheAllowanceStayWithinTheBound) {
  if (!tf::PeakMemory::Reset() || tf::PeakMemory::PeakBytes() < 0) {
    GTEST_SKIP() << "the peak of resident memory cannot be measured here";
  }
  const ClassCase atAllowance[] = {
      {HostileKind::kSharedBody, "one body of 64 MiB of tiny collections", 1,
       kMinInflatedBytes - 64},
      {HostileKind::kInflatingBodies, "one body of 64 MiB of scalars", 1,
       kMinInflatedBytes - 64},
      {HostileKind::kInflatingBodies, "two bodies of 32 MiB of scalars", 2,
       kMinInflatedBytes / 2 - 64},
  };
  for (const ClassCase& c : atAllowance) {
    const std::vector<uint8_t> bytes =
        tf::BuildHostile(c.kind, c.count, c.bytes);
    ASSERT_TRUE(tf::PeakMemory::Reset());
    const int64_t before = tf::PeakMemory::CurrentBytes();
    const tf::HostReport report = ReadFromMemory(bytes);
    const int64_t rise = tf::PeakMemory::PeakBytes() - before;
    std::printf("%s: file %zu bytes, rise %lld KB\n", c.what, bytes.size(),
                (long long)(rise >> 10));
    EXPECT_GE(report.records, 1) << c.what;
    if (tf::kPlainAllocator) {
      EXPECT_LE(rise, MemoryBound(bytes.size())) << c.what;
    }
  }
}

TEST(HostileClasses, WorkGrowsLinearlyWithTheFile) {
  tf::InstructionCounter counter;
  if (!counter.Available()) {
    GTEST_SKIP() << "no instruction counter here";
  }
  for (const ClassCase& c : kCases) {
    int64_t work[2] = {0, 0};
    size_t size[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
      const std::vector<uint8_t> bytes =
          tf::BuildHostile(c.kind, c.count << i, c.bytes);
      size[i] = bytes.size();
      counter.Start();
      ReadFromMemory(bytes);
      work[i] = counter.Stop();
    }
    std::printf("%s: %zu bytes %lld instructions, %zu bytes %lld\n", c.what,
                size[0], (long long)work[0], size[1], (long long)work[1]);
    // Twice the input does at most a little more than twice the work: a
    // quadratic path does four times as much.
    EXPECT_LE(double(work[1]), 2.5 * double(work[0])) << c.what;
  }
}

// Six series, each of half the least allowance of a file, in a file of a
// few KB: as many expand as the file's allowance holds, the others are
// refused, and no series is cut short.
TEST(HostileClasses, IncrementCodedValuesStopAtTheFilesAllowance) {
  // Two series fill the allowance but for what the bodies decode, which
  // is far less than one more series.
  const int64_t points = kMinExpandedValues / 2;
  const std::vector<uint8_t> bytes =
      tf::BuildHostile(HostileKind::kHugeIncrements, 6, points);
  ASSERT_LT(int64_t(bytes.size()) * kExpandedValuesPerFileByte,
            kMinExpandedValues);
  ASSERT_LT(int64_t(bytes.size()) * 16, points);
  const tf::HostReport report = ReadFromMemory(bytes);
  EXPECT_EQ(report.seriesDecoded, 2);
  EXPECT_EQ(report.valuesDecoded, 2 * points);
}

// A few kilobytes inflating to 63 MiB of one-byte values would widen to
// half a gigabyte of doubles: the file's allowance of decoded doubles
// refuses the series, and the read says so.
TEST(HostileClasses, AVectorWideningPastTheAllowanceGivesNoValues) {
  const std::vector<uint8_t> bytes =
      tf::BuildHostile(HostileKind::kVectorAtAllowance, 1,
                       kMinInflatedBytes - (int64_t(1) << 20));
  ASSERT_LT(int64_t(bytes.size()) * kDecodedValueBytesPerFileByte,
            kMinDecodedValueBytes);
  const tf::HostReport report = ReadFromMemory(bytes);
  EXPECT_EQ(report.observations, 1);
  EXPECT_EQ(report.seriesDecoded, 0);
  std::unique_ptr<reader::FileReader> file =
      reader::FileReader::OpenMemory(bytes.data(), int32_t(bytes.size()));
  std::unique_ptr<reader::ObservationReader> obs =
      file->RequestObservation(file->ObservationRecords().at(0));
  ASSERT_NE(obs, nullptr);
  EXPECT_EQ(obs->Values(0, 0).outcome, SeriesOutcome::kDroppedByLimit);
  EXPECT_EQ(file->CheckIntegrity().refusedValues, 1);
  EXPECT_FALSE(file->CheckIntegrity().Complete());
}

}  // namespace
}  // namespace corvalt
