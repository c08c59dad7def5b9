// The checksum verdict of one record body.
#include "storage/record_checksum.h"

#include <zlib.h>

#include <algorithm>

#include "storage/adler32.h"

namespace corvalt {
namespace {

// zlib's running checksums take at most uInt bytes a call.
constexpr int64_t kChecksumStep = int64_t(1) << 30;

// The CRC-32 of no bytes is 0. Longer input goes on from the value of the step before: 2.5 GiB is
// taken as 1, 1 and 0.5 GiB.
uint32_t Crc32(const uint8_t* bytes, int64_t size) {
  uLong crc = crc32(0, nullptr, 0);
  for (int64_t at = 0; at < size; at += kChecksumStep) {
    crc = crc32(crc, bytes + at, uInt(std::min(kChecksumStep, size - at)));
  }
  return uint32_t(crc);
}

uint32_t Adler32(const uint8_t* bytes, int64_t size) {
  uint32_t adler = 1;  // no bytes
  for (int64_t at = 0; at < size; at += kChecksumStep) {
    // A step of 2^30 bytes also fits the int32_t size passed here.
    adler = UpdateAdler32(adler, bytes + at,
                          int32_t(std::min(kChecksumStep, size - at)));
  }
  return adler;
}

}  // namespace

// Tries the Adler-32 first and computes the CRC-32 only when that does not match, so most of the
// work on a regular body is one pass.
ChecksumCheck CheckRecordChecksum(uint32_t stated, const uint8_t* stored,
                                  int64_t storedSize, const uint8_t* decoded,
                                  int64_t decodedSize) {
  ChecksumCheck check;
  // A stated 0 counts as no checksum, and the result keeps its initial values, adler 1 and crc 0.
  if (stated == 0) {
    check.verdict = ChecksumVerdict::kNotGiven;
    return check;
  }
  check.adler = Adler32(stored, storedSize);
  if (stated == check.adler) {
    check.verdict = ChecksumVerdict::kAdlerStored;
    return check;
  }
  if (decodedSize > 0) {
    check.crc = Crc32(decoded, decodedSize);
    if (stated == check.crc) {
      check.verdict = ChecksumVerdict::kCrcDecoded;
      return check;
    }
  }
  check.verdict = ChecksumVerdict::kMismatch;
  return check;
}

}  // namespace corvalt
