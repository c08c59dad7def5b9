// The checksum verdicts: the Adler-32 of the stored bytes, the CRC-32 of
// the decoded body, 0 for none given, and a mismatch.
#include "storage/record_checksum.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

namespace corvalt {
namespace {

TEST(RecordChecksum, TellsWhichRuleTheStoredValueFollows) {
  const std::vector<uint8_t> stored = {1, 2, 3, 4, 5};
  const std::vector<uint8_t> decoded = {9, 8, 7, 6, 5, 4, 3, 2, 1};
  const uint32_t adler = uint32_t(adler32(1, stored.data(), 5));
  const uint32_t crc = uint32_t(crc32(0, decoded.data(), 9));
  struct Case {
    uint32_t stated;
    bool withDecoded;
    ChecksumVerdict verdict;
  };
  const Case cases[] = {
      {0, true, ChecksumVerdict::kNotGiven},
      {adler, true, ChecksumVerdict::kAdlerStored},
      {adler, false, ChecksumVerdict::kAdlerStored},
      {crc, true, ChecksumVerdict::kCrcDecoded},
      // Undecoded, the CRC-32 cannot be told.
      {crc, false, ChecksumVerdict::kMismatch},
      {adler ^ 1, true, ChecksumVerdict::kMismatch},
  };
  for (const Case& c : cases) {
    const ChecksumCheck check = CheckRecordChecksum(
        c.stated, stored.data(), int64_t(stored.size()), decoded.data(),
        c.withDecoded ? int64_t(decoded.size()) : 0);
    EXPECT_EQ(check.verdict, c.verdict) << c.stated << " " << c.withDecoded;
    if (c.verdict != ChecksumVerdict::kNotGiven) EXPECT_EQ(check.adler, adler);
  }
  EXPECT_EQ(
      CheckRecordChecksum(adler ^ 1, stored.data(), 5, decoded.data(), 9).crc,
      crc);
}

}  // namespace
}  // namespace corvalt
