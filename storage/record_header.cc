// The 64 stored bytes of a record header, field by field.
#include "storage/record_header.h"

#include <cstring>

#include "base/coding.h"

namespace corvalt {

// Turns the 64 stored bytes of a record header into a RecordHeader and back, each field at its
// fixed offset, so the struct's padding has no part in the stored form. Neither direction checks
// values or lengths: the buffer must hold 64 bytes, and ReadHeader compares the signature.
RecordHeader DecodeRecordHeader(const uint8_t* bytes) {
  RecordHeader h;
  h.signature = GuidFromBytes(bytes + kHeaderSignatureOffset);
  h.tag = GuidFromBytes(bytes + kHeaderTagOffset);
  h.headerSize = DecodeSigned32(bytes + kHeaderHeaderSizeOffset);
  h.bodySize = DecodeSigned32(bytes + kHeaderBodySizeOffset);
  h.nextPosition = DecodeSigned32(bytes + kHeaderNextPositionOffset);
  h.checksum = DecodeFixed32(bytes + kHeaderChecksumOffset);
  // Kept as found, so that a header read and written again comes out byte for byte the same.
  std::memcpy(h.reserved, bytes + kHeaderReservedOffset, kHeaderReservedSize);
  return h;
}

void EncodeRecordHeader(const RecordHeader& h, uint8_t* bytes) {
  std::memcpy(bytes + kHeaderSignatureOffset, h.signature.bytes, 16);
  std::memcpy(bytes + kHeaderTagOffset, h.tag.bytes, 16);
  EncodeSigned32(bytes + kHeaderHeaderSizeOffset, h.headerSize);
  EncodeSigned32(bytes + kHeaderBodySizeOffset, h.bodySize);
  EncodeSigned32(bytes + kHeaderNextPositionOffset, h.nextPosition);
  EncodeFixed32(bytes + kHeaderChecksumOffset, h.checksum);
  std::memcpy(bytes + kHeaderReservedOffset, h.reserved, kHeaderReservedSize);
}

}  // namespace corvalt
