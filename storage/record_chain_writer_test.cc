// Tests of the record chain writer: positions, links, sizes and checksums
// of the headers it writes, the gap of a larger header size, failures.
#include "storage/record_chain_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/coding.h"
#include "storage/adler32.h"
#include "storage/record.h"
#include "storage/record_header.h"
#include "storage/storage_factory.h"
#include "storage/stream_processor.h"
#include "testing/file_builder.h"

namespace corvalt {
namespace {

// These tests build small records with one time value each, run them through a RecordChainWriter,
// and look at what reaches the sink. MakeRecord hands the tree to the record, which frees it, so
// the unique_ptr must outlive the chain's use of the record. HeaderAt decodes a header straight
// from the collected bytes, so the checks rest on the file image and not on the records in memory.
std::unique_ptr<CPQDIF_R_General> MakeRecord(const GUID& tag,
                                             int32_t headerSize) {
  std::unique_ptr<CPQDIF_R_General> record(NewRecord(0));
  record->SetTag(tag);
  testfile::Record description{
      tag, {testfile::Scalar(tagTimeStart, testfile::Time(45000, 1.5))}};
  record->SetRoot(testfile::BuildTree(description).release());
  record->SetSizes(headerSize, 0);
  return record;
}

// The file must hold 64 bytes from this offset on.
RecordHeader HeaderAt(const std::vector<uint8_t>& file, int32_t at) {
  return DecodeRecordHeader(&file[size_t(at)]);
}

TEST(RecordChainWriter, LinksEachHeaderToTheNextAndTheLastToZero) {
  std::vector<uint8_t> file;
  RecordChainWriter chain([&](const uint8_t* b, size_t n) {
    file.insert(file.end(), b, b + n);
    return true;
  });
  auto first = MakeRecord(tagContainer, kRecordHeaderSize);
  // Sixteen bytes more than the header proper, so this record needs a gap before its body.
  auto second = MakeRecord(tagRecObservation, 80);
  auto third = MakeRecord(tagRecObservation, kRecordHeaderSize);
  CPQDIF_SP_Nothing plain;
  CPQDIF_SP_ZLIB zlib;
  ASSERT_TRUE(chain.Add(first.get(), &plain));
  // A compressed body between two plain ones shows that the links follow stored sizes, not decoded
  // ones.
  ASSERT_TRUE(chain.Add(second.get(), &zlib));
  ASSERT_TRUE(chain.Add(third.get(), &plain));
  ASSERT_TRUE(chain.Finish());
  ASSERT_EQ(chain.Offsets().size(), 3u);
  EXPECT_EQ(int64_t(file.size()), chain.Length());
  for (size_t i = 0; i < 3; ++i) {
    const int32_t at = chain.Offsets()[i];
    const RecordHeader h = HeaderAt(file, at);
    // For three records, the first two link to the offset after their own and the third has 0.
    const int32_t next = i + 1 < 3 ? chain.Offsets()[i + 1] : 0;
    EXPECT_EQ(h.nextPosition, next) << i;
    // The body ends exactly where the next header starts, or at the end of the file, so no byte is
    // left over between records.
    const int32_t bodyEnd = at + h.headerSize + h.bodySize;
    EXPECT_EQ(bodyEnd, i + 1 < 3 ? next : int32_t(file.size())) << i;
    // The Adler-32 starts from 1 and covers the stored bytes, which for the second record are the
    // compressed ones.
    EXPECT_EQ(h.checksum,
              UpdateAdler32(1, &file[size_t(at + h.headerSize)], h.bodySize))
        << i;
  }
  EXPECT_EQ(chain.Offsets()[0], 0);
  const RecordHeader second_header = HeaderAt(file, chain.Offsets()[1]);
  EXPECT_EQ(second_header.headerSize, 80);
  EXPECT_EQ(second_header.tag, tagRecObservation);
  // The gap between the 64 header bytes and the body is zeros; the zlib
  // body starts with a zlib header.
  const size_t gap = size_t(chain.Offsets()[1]) + kRecordHeaderSize;
  for (size_t k = gap; k < gap + 16; ++k) EXPECT_EQ(file[k], 0) << k;
  EXPECT_EQ(file[gap + 16], 0x78);
}

TEST(RecordChainWriter, FailsForASmallHeaderSizeAndARefusingSink) {
  CPQDIF_SP_Nothing plain;
  RecordChainWriter chain([](const uint8_t*, size_t) { return true; });
  auto small = MakeRecord(tagRecObservation, 32);
  EXPECT_FALSE(chain.Add(small.get(), &plain));
  // Nothing is wrong with this record; the chain refuses it only because of the failure before,
  // and returns before touching it. That lets the second chain use it again.
  auto fine = MakeRecord(tagRecObservation, kRecordHeaderSize);
  EXPECT_FALSE(chain.Add(fine.get(), &plain));  // failed once, failed for good
  EXPECT_FALSE(chain.Finish());

  RecordChainWriter refusing([](const uint8_t*, size_t) { return false; });
  // The first Add succeeds although the sink refuses everything: no record is pending yet, so the
  // sink is not called until Finish.
  ASSERT_TRUE(refusing.Add(fine.get(), &plain));
  EXPECT_FALSE(refusing.Finish());
}

TEST(RecordChainWriter, ARecordWithoutATreeFails) {
  CPQDIF_SP_Nothing plain;
  RecordChainWriter chain([](const uint8_t*, size_t) { return true; });
  std::unique_ptr<CPQDIF_R_General> bare(NewRecord(0));
  // The header size passes the check in Add, so the failure comes from WriteBody, which finds no
  // root.
  bare->SetSizes(kRecordHeaderSize, 0);
  EXPECT_FALSE(chain.Add(bare.get(), &plain));
}

}  // namespace
}  // namespace corvalt
