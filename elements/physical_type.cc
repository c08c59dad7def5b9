// Widths of the physical types and the conversion of one stored value to a
// double.
#include "elements/physical_type.h"

#include <cstring>

#include "elements/timestamp.h"
#include "storage/coding.h"
#include "tags/tag_ids.h"

namespace corvalt {

namespace {

// Width by code for the codes 0 to 69; every code without a width of its
// own counts as one byte, so no element type ever has width 0.
constexpr int kWidthTableSize = 70;

struct WidthTable {
  int width[kWidthTableSize];
  constexpr WidthTable() : width() {
    for (int& w : width) w = 1;
    width[ID_PHYS_TYPE_BOOLEAN2] = 2;
    width[ID_PHYS_TYPE_BOOLEAN4] = 4;
    width[ID_PHYS_TYPE_CHAR2] = 2;
    width[ID_PHYS_TYPE_INTEGER2] = 2;
    width[ID_PHYS_TYPE_INTEGER4] = 4;
    width[ID_PHYS_TYPE_UNS_INTEGER2] = 2;
    width[ID_PHYS_TYPE_UNS_INTEGER4] = 4;
    width[ID_PHYS_TYPE_REAL4] = 4;
    width[ID_PHYS_TYPE_REAL8] = 8;
    width[ID_PHYS_TYPE_COMPLEX8] = 8;
    width[ID_PHYS_TYPE_COMPLEX16] = 16;
    width[ID_PHYS_TYPE_TIMESTAMPPQDIF] = kTimestampSize;
    width[ID_PHYS_TYPE_GUID] = 16;
  }
};

constexpr WidthTable kWidths;

}  // namespace

int PhysicalTypeSize(int code) {
  if (code < 0 || code >= kWidthTableSize) return 1;
  return kWidths.width[code];
}

bool IsDefinedPhysicalType(int code) {
  switch (code) {
    case ID_PHYS_TYPE_BOOLEAN1:
    case ID_PHYS_TYPE_BOOLEAN2:
    case ID_PHYS_TYPE_BOOLEAN4:
    case ID_PHYS_TYPE_CHAR1:
    case ID_PHYS_TYPE_CHAR2:
    case ID_PHYS_TYPE_INTEGER1:
    case ID_PHYS_TYPE_INTEGER2:
    case ID_PHYS_TYPE_INTEGER4:
    case ID_PHYS_TYPE_UNS_INTEGER1:
    case ID_PHYS_TYPE_UNS_INTEGER2:
    case ID_PHYS_TYPE_UNS_INTEGER4:
    case ID_PHYS_TYPE_REAL4:
    case ID_PHYS_TYPE_REAL8:
    case ID_PHYS_TYPE_COMPLEX8:
    case ID_PHYS_TYPE_COMPLEX16:
    case ID_PHYS_TYPE_TIMESTAMPPQDIF:
    case ID_PHYS_TYPE_GUID:
      return true;
    default:
      return false;
  }
}

bool ConvertValueToReal8(int code, const uint8_t* value, double* out) {
  *out = 0.0;
  switch (code) {
    case ID_PHYS_TYPE_BOOLEAN1:
    case ID_PHYS_TYPE_CHAR1:
    case ID_PHYS_TYPE_INTEGER1:
      *out = double(int8_t(value[0]));
      return true;
    case ID_PHYS_TYPE_BOOLEAN2:
    case ID_PHYS_TYPE_CHAR2:
    case ID_PHYS_TYPE_INTEGER2:
      *out = double(int16_t(DecodeFixed16(value)));
      return true;
    case ID_PHYS_TYPE_BOOLEAN4:
    case ID_PHYS_TYPE_INTEGER4:
      *out = double(DecodeSigned32(value));
      return true;
    case ID_PHYS_TYPE_UNS_INTEGER1:
      *out = double(value[0]);
      return true;
    case ID_PHYS_TYPE_UNS_INTEGER2:
      *out = double(DecodeFixed16(value));
      return true;
    case ID_PHYS_TYPE_UNS_INTEGER4:
      *out = double(DecodeFixed32(value));
      return true;
    case ID_PHYS_TYPE_REAL4:
      *out = double(DecodeFloat(value));
      return true;
    case ID_PHYS_TYPE_REAL8:
      *out = DecodeDouble(value);
      return true;
    case ID_PHYS_TYPE_TIMESTAMPPQDIF:
      *out = TimestampToDays(DecodeTimestamp(value));
      return true;
    case ID_PHYS_TYPE_COMPLEX8:
    case ID_PHYS_TYPE_COMPLEX16:
    case ID_PHYS_TYPE_GUID:
      return true;  // no single real value; reported as 0.0
    default:
      return false;
  }
}

}  // namespace corvalt
