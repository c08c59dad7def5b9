// Tests of the per-file read budget, alone and under the controller that
// loads bodies within it.
#include "storage/read_budget.h"

#include <gtest/gtest.h>

#include "elements/collection.h"
#include "storage/flat_file_controller.h"
#include "storage/record.h"
#include "testing/hostile_inputs.h"

namespace corvalt {
namespace {

constexpr int64_t kFile = 100000;

TEST(ReadBudget, CompressedBodiesShareTheAllowanceOfTheirStoredBytes) {
  ReadBudget budget;
  budget.Start(kFile, ReadBudget::kNoCap);
  EXPECT_EQ(budget.TakeCompressedBody(1000, 100), kMaxDeflateRatio * 100);
  // The same bytes again, and a range of which only 10 bytes are new.
  EXPECT_EQ(budget.TakeCompressedBody(1000, 100), 0);
  EXPECT_EQ(budget.TakeCompressedBody(1050, 60), kMaxDeflateRatio * 10);
  // Ranges on either side, then one that spans all of them.
  EXPECT_EQ(budget.TakeCompressedBody(900, 50), kMaxDeflateRatio * 50);
  EXPECT_EQ(budget.TakeCompressedBody(800, 400), kMaxDeflateRatio * 240);
  EXPECT_EQ(budget.TakeCompressedBody(800, 400), 0);
}

TEST(ReadBudget, InflatedBytesOfTheWholeFileStayWithinItsAllowance) {
  ReadBudget budget;
  budget.Start(kFile, ReadBudget::kNoCap);
  const int64_t total = std::max(kMinInflatedBytes, 64 * kFile);
  const int64_t first = budget.TakeCompressedBody(0, 70000);
  EXPECT_EQ(first, total);
  budget.Inflated(total - 10, false);
  EXPECT_EQ(budget.TakeCompressedBody(70000, 100), 10);
  budget.Inflated(10, true);
  EXPECT_EQ(budget.Stops().bodiesCut, 1);
  EXPECT_FALSE(budget.Stops().capReached);
}

TEST(ReadBudget, StoredBytesAreTakenOncePerLoad) {
  ReadBudget budget;
  budget.Start(kFile, ReadBudget::kNoCap);
  const int64_t stored = 2 * kFile + kBodyBytesAllowance;
  EXPECT_TRUE(budget.TakePlainBody(stored - 5));
  EXPECT_FALSE(budget.TakePlainBody(6));
  EXPECT_TRUE(budget.TakePlainBody(5));
  EXPECT_EQ(budget.TakeCompressedBody(0, 1), -1);
  EXPECT_EQ(budget.Stops().bodiesRefused, 2);
}

TEST(ReadBudget, TheHostsCapRefusesLoadsPastIt) {
  ReadBudget budget;
  budget.Start(kFile, 1000);
  EXPECT_TRUE(budget.TakePlainBody(600));
  EXPECT_FALSE(budget.TakePlainBody(401));
  EXPECT_TRUE(budget.Stops().capReached);
  // A compressed body may inflate to what the cap leaves, then no more.
  EXPECT_EQ(budget.TakeCompressedBody(0, 100), 400);
  budget.Inflated(400, true);
  EXPECT_EQ(budget.TakeCompressedBody(200, 100), -1);
  EXPECT_EQ(budget.Stops().bodiesRefused, 2);
}

TEST(ReadBudget, ExpandedValuesStopAtTheFilesAllowance) {
  ReadBudget budget;
  budget.Start(kFile, ReadBudget::kNoCap);
  const int64_t total = std::max(kMinExpandedValues, 64 * kFile);
  // Vectors at offsets 0, 8, 16, ... of record 3's body.
  const auto vectors = [](int i) { return int64_t(8 * i); };
  EXPECT_TRUE(budget.TakeExpandedValues(3, vectors(0), total - 1));
  EXPECT_FALSE(budget.TakeExpandedValues(3, vectors(1), 2));
  EXPECT_TRUE(budget.TakeExpandedValues(3, vectors(1), 1));
  EXPECT_EQ(budget.Stops().expansionsRefused, 1);
  // A vector charged before expands again without a charge.
  EXPECT_TRUE(budget.TakeExpandedValues(3, vectors(0), total - 1));
  // Every body byte decoded allows one value more.
  EXPECT_TRUE(budget.TakePlainBody(1000));
  EXPECT_EQ(budget.TakeCompressedBody(0, 10), kMaxDeflateRatio * 10);
  budget.Inflated(500, false);
  EXPECT_FALSE(budget.TakeExpandedValues(3, vectors(2), 1501));
  EXPECT_TRUE(budget.TakeExpandedValues(3, vectors(3), 1500));
  EXPECT_FALSE(budget.TakeExpandedValues(3, vectors(4), 1));
}

TEST(ReadBudget, DecodedDoublesStopAtTheFilesAllowance) {
  for (const int64_t file : {int64_t(1000), int64_t(16) << 20}) {
    SCOPED_TRACE(file);
    ReadBudget budget;
    budget.Start(file, ReadBudget::kNoCap);
    const int64_t values =
        std::max(kMinDecodedValueBytes, kDecodedValueBytesPerFileByte * file) /
        8;
    EXPECT_TRUE(budget.TakeDecodedValues(2, 0, values - 1));
    // Asked again, and shared: no charge.
    EXPECT_TRUE(budget.TakeDecodedValues(2, 0, values - 1));
    EXPECT_FALSE(budget.TakeDecodedValues(2, 64, 2));
    EXPECT_TRUE(budget.TakeDecodedValues(2, 64, 1));
    EXPECT_EQ(budget.Stops().valuesRefused, 1);
    // Values outside a stored body are charged every time.
    EXPECT_FALSE(budget.TakeDecodedValues(2, -1, 1));
    EXPECT_EQ(budget.Stops().valuesRefused, 2);
  }
}

TEST(ReadBudget, AStoredVectorIsNamedByItsRecordAndItsOffset) {
  ReadBudget budget;
  budget.Start(kFile, ReadBudget::kNoCap);
  const int64_t half = std::max(kMinExpandedValues, 64 * kFile) / 2;
  EXPECT_TRUE(budget.TakeExpandedValues(1, 40, half));
  // The body read again: the same vector, charged already.
  EXPECT_TRUE(budget.TakeExpandedValues(1, 40, half));
  // The same offset in another record's body is another vector.
  EXPECT_TRUE(budget.TakeExpandedValues(2, 40, half));
  EXPECT_FALSE(budget.TakeExpandedValues(1, 48, 1));
  EXPECT_EQ(budget.Stops().expansionsRefused, 1);
  // Data outside any stored body is charged each time it expands.
  budget.Start(kFile, ReadBudget::kNoCap);
  EXPECT_TRUE(budget.TakeExpandedValues(1, -1, half));
  EXPECT_TRUE(budget.TakeExpandedValues(1, -1, half));
  EXPECT_FALSE(budget.TakeExpandedValues(1, -1, 1));
}

TEST(ReadBudget, StartArmsItAfresh) {
  ReadBudget budget;
  budget.Start(kFile, 10);
  EXPECT_FALSE(budget.TakePlainBody(11));
  budget.Start(kFile, ReadBudget::kNoCap);
  EXPECT_TRUE(budget.TakePlainBody(11));
  EXPECT_EQ(budget.TakeCompressedBody(0, 10), kMaxDeflateRatio * 10);
  EXPECT_EQ(budget.Stops().bodiesRefused, 0);
}

// Records whose headers share one deflated body: the first inflates it,
// the others get no allowance and read as empty bodies cut at once.
TEST(ReadBudget, RecordsOverOneDeflatedBodyInflateItOnce) {
  const std::vector<uint8_t> bytes = testfile::BuildHostile(
      testfile::HostileKind::kSharedBody, 4, int64_t(1) << 20);
  CPQDIF_PC_FlatFile controller;
  ASSERT_EQ(controller.ReadHeadersFromMemory(bytes.data(),
                                             int32_t(bytes.size()), nullptr),
            kWalkOk);
  ASSERT_EQ(controller.GetRecordCount(), 7);
  CPQDIF_R_General* first = controller.LoadRecord(3);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetRoot()->GetCount(), ((1 << 20) - 8) / 28);
  for (int i = 4; i < 7; ++i) {
    CPQDIF_R_General* shared = controller.LoadRecord(i);
    ASSERT_NE(shared, nullptr) << i;
    EXPECT_EQ(shared->GetRoot()->GetCount(), 0) << i;
  }
  EXPECT_EQ(controller.Budget().Stops().bodiesCut, 3);
}

TEST(ReadBudget, ADecodedCapMakesLoadsPastItFail) {
  const std::vector<uint8_t> bytes =
      testfile::BuildHostile(testfile::HostileKind::kInflatingBodies, 3, 10000);
  CPQDIF_PC_FlatFile controller;
  // Room for the container, the data source, the settings and one body
  // and a half.
  controller.SetDecodedCap(20000);
  ASSERT_EQ(controller.ReadHeadersFromMemory(bytes.data(),
                                             int32_t(bytes.size()), nullptr),
            kWalkOk);
  for (int i = 1; i < 4; ++i) EXPECT_NE(controller.LoadRecord(i), nullptr);
  CPQDIF_R_General* cut = controller.LoadRecord(4);
  ASSERT_NE(cut, nullptr);
  EXPECT_LT(cut->GetRoot()->GetCount(), (10000 - 8) / 28);
  EXPECT_EQ(controller.LoadRecord(5), nullptr);
  EXPECT_TRUE(controller.Budget().Stops().capReached);
}

}  // namespace
}  // namespace corvalt
