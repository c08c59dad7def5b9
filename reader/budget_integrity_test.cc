// What the file's read budget refuses, as the reader reports it: bodies
// cut where records share stored bytes, series past the file's allowance
// of expanded values, loads past the host's cap on decoded bytes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/coding.h"
#include "reader/file_reader.h"
#include "reader/integrity.h"
#include "storage/inflate.h"
#include "storage/read_budget.h"
#include "storage/record_header.h"
#include "testing/hostile_inputs.h"

namespace corvalt {
namespace reader {
namespace {

namespace tf = testfile;
using tf::HostileKind;

std::unique_ptr<FileReader> OpenImage(const std::vector<uint8_t>& bytes,
                                      int64_t cap = ReadBudget::kNoCap) {
  return FileReader::OpenMemory(bytes.data(), int32_t(bytes.size()), nullptr,
                                cap);
}

TEST(BudgetIntegrity, RecordsSharingADeflatedBodyAreReportedCut) {
  const std::vector<uint8_t> bytes =
      tf::BuildHostile(HostileKind::kSharedBody, 3, int64_t(1) << 16);
  std::unique_ptr<FileReader> file = OpenImage(bytes);
  for (int i = 3; i < 6; ++i) EXPECT_NE(file->RequestObservation(i), nullptr);
  const Integrity integrity = file->CheckIntegrity();
  EXPECT_FALSE(integrity.Complete());
  ASSERT_EQ(integrity.incompleteInflates.size(), 2u);
  EXPECT_EQ(integrity.incompleteInflates[0].record, 4);
  EXPECT_EQ(integrity.incompleteInflates[0].result.end, InflateEnd::kLimit);
  EXPECT_EQ(integrity.incompleteInflates[1].record, 5);
}

TEST(BudgetIntegrity, SeriesPastTheFilesAllowanceAreDroppedByTheLimit) {
  const std::vector<uint8_t> bytes =
      tf::BuildHostile(HostileKind::kHugeIncrements, 4, kMinExpandedValues / 2);
  std::unique_ptr<FileReader> file = OpenImage(bytes);
  std::unique_ptr<ObservationReader> observation = file->RequestObservation(2);
  ASSERT_NE(observation, nullptr);
  const SeriesOutcome kExpected[] = {
      SeriesOutcome::kValues, SeriesOutcome::kValues,
      SeriesOutcome::kDroppedByLimit, SeriesOutcome::kDroppedByLimit};
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(observation->Values(0, s).outcome, kExpected[s]) << s;
  }
  const Integrity integrity = file->CheckIntegrity();
  EXPECT_EQ(integrity.refusedExpansions, 2);
  EXPECT_FALSE(integrity.decodedCapReached);
  EXPECT_FALSE(integrity.Complete());
}

// Released observations free their trees and read them again when asked
// for: each stored vector still counts once against the file's allowance.
TEST(BudgetIntegrity, SeriesReadAgainAfterTheirReleaseAreChargedOnce) {
  constexpr int kSeries = 2;
  constexpr int kRounds = 12;
  // All rounds together claim six times the least allowance.
  const std::vector<uint8_t> bytes = tf::BuildHostile(
      HostileKind::kHugeIncrements, kSeries, kMinExpandedValues / 4);
  ASSERT_LT(int64_t(bytes.size()) * kExpandedValuesPerFileByte,
            kMinExpandedValues);
  std::unique_ptr<FileReader> file = OpenImage(bytes);
  std::vector<std::vector<double>> first(kSeries);
  // What the host keeps between requests takes the memory of freed trees,
  // so that the trees read again lie elsewhere.
  std::vector<std::unique_ptr<char[]>> kept;
  for (int round = 0; round < kRounds; ++round) {
    for (size_t n = 16; n <= 512; n += 16) {
      kept.push_back(std::make_unique<char[]>(n));
    }
    std::unique_ptr<ObservationReader> observation =
        file->RequestObservation(2);
    ASSERT_NE(observation, nullptr) << round;
    for (int s = 0; s < kSeries; ++s) {
      const SeriesValues series = observation->Values(0, s);
      ASSERT_EQ(series.outcome, SeriesOutcome::kValues) << round << " " << s;
      ASSERT_EQ(series.count, kMinExpandedValues / 4);
      const std::vector<double> values(series.values.get(),
                                       series.values.get() + series.count);
      if (round == 0) {
        first[size_t(s)] = values;
      } else {
        EXPECT_EQ(values, first[size_t(s)]) << round << " " << s;
      }
    }
  }
  const Integrity integrity = file->CheckIntegrity();
  EXPECT_EQ(integrity.refusedExpansions, 0);
  EXPECT_TRUE(integrity.Complete());
}

TEST(BudgetIntegrity, LoadsPastTheHostsCapAreReported) {
  const std::vector<uint8_t> bytes =
      tf::BuildHostile(HostileKind::kInflatingBodies, 2, 4000);
  std::unique_ptr<FileReader> whole = OpenImage(bytes);
  EXPECT_NE(whole->RequestObservation(4), nullptr);
  EXPECT_TRUE(whole->CheckIntegrity().Complete());
  // Room for the container's body only: every other load fails.
  const int64_t container = DecodeSigned32(&bytes[kHeaderBodySizeOffset]);
  std::unique_ptr<FileReader> capped = OpenImage(bytes, container);
  EXPECT_EQ(capped->RequestObservation(4), nullptr);
  EXPECT_EQ(capped->RequestObservation(3), nullptr);
  Integrity integrity = capped->CheckIntegrity();
  EXPECT_TRUE(integrity.decodedCapReached);
  EXPECT_EQ(integrity.refusedBodies, (std::vector<int>{4, 3}));
  EXPECT_FALSE(integrity.Complete());
  // A little more room: the first observation's body is cut at the cap.
  capped = OpenImage(bytes, container + 100);
  EXPECT_NE(capped->RequestObservation(3), nullptr);
  integrity = capped->CheckIntegrity();
  EXPECT_TRUE(integrity.decodedCapReached);
  ASSERT_FALSE(integrity.incompleteInflates.empty());
  EXPECT_EQ(integrity.incompleteInflates[0].record, 3);
  EXPECT_EQ(integrity.incompleteInflates[0].result.end, InflateEnd::kLimit);
  EXPECT_EQ(integrity.incompleteInflates[0].result.output, 100);
}

}  // namespace
}  // namespace reader
}  // namespace corvalt
