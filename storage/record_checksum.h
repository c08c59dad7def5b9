// Which rule a record's stored checksum follows: the Adler-32 of the body
// as stored, or the CRC-32 of the decoded body that some writers in the
// field store instead. The reader verifies every body it reads with it,
// and the tool's check reports the same verdicts.
#ifndef CORVALT_STORAGE_RECORD_CHECKSUM_H_
#define CORVALT_STORAGE_RECORD_CHECKSUM_H_

#include <cstdint>

namespace corvalt {

enum class ChecksumVerdict {
  kNotChecked,   // the body could not be read
  kNotGiven,     // stored as 0
  kAdlerStored,  // Adler-32 of the stored bytes (the format's rule)
  kCrcDecoded,   // CRC-32 of the decoded body
  kMismatch,     // neither
};

struct ChecksumCheck {
  ChecksumVerdict verdict = ChecksumVerdict::kNotChecked;
  uint32_t adler = 1;  // of the stored bytes
  uint32_t crc = 0;    // of the decoded body; computed only when needed
};

// The verdict on `stated` for a body stored as `stored` and decoded to
// `decoded` (no decoded bytes: the body was not decoded, so only the
// Adler-32 can match).
ChecksumCheck CheckRecordChecksum(uint32_t stated, const uint8_t* stored,
                                  int64_t storedSize, const uint8_t* decoded,
                                  int64_t decodedSize);

}  // namespace corvalt

#endif  // CORVALT_STORAGE_RECORD_CHECKSUM_H_
