// Layout of the 64-byte physical record header that starts every record.
#ifndef CORVALT_STORAGE_RECORD_HEADER_H_
#define CORVALT_STORAGE_RECORD_HEADER_H_

#include <cstdint>

#include "tags/guid.h"

namespace corvalt {

// header: signature 16, tag 16, headerSize 4, bodySize 4, nextPosition 4,
//         checksum 4, reserved 16 -- all integers little-endian.
constexpr int32_t kRecordHeaderSize = 64;
constexpr int kHeaderSignatureOffset = 0;
constexpr int kHeaderTagOffset = 16;
constexpr int kHeaderHeaderSizeOffset = 32;
constexpr int kHeaderBodySizeOffset = 36;
constexpr int kHeaderNextPositionOffset = 40;
constexpr int kHeaderChecksumOffset = 44;
constexpr int kHeaderReservedOffset = 48;
constexpr int kHeaderReservedSize = 16;

struct RecordHeader {
  GUID signature{};
  GUID tag{};
  int32_t headerSize = 0;
  int32_t bodySize = 0;
  int32_t nextPosition = 0;
  uint32_t checksum = 0;
  uint8_t reserved[kHeaderReservedSize] = {};
};

// The 64 stored bytes of a header and back.
RecordHeader DecodeRecordHeader(const uint8_t* bytes);
void EncodeRecordHeader(const RecordHeader& header, uint8_t* bytes);

}  // namespace corvalt

#endif  // CORVALT_STORAGE_RECORD_HEADER_H_
