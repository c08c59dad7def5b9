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

namespace {

// One stored value of each kind as a double.
double Int8At(const uint8_t* p) { return double(int8_t(p[0])); }
double Int16At(const uint8_t* p) { return double(int16_t(DecodeFixed16(p))); }
double Int32At(const uint8_t* p) { return double(DecodeSigned32(p)); }
double Uns8At(const uint8_t* p) { return double(p[0]); }
double Uns16At(const uint8_t* p) { return double(DecodeFixed16(p)); }
double Uns32At(const uint8_t* p) { return double(DecodeFixed32(p)); }
double Real4At(const uint8_t* p) { return double(DecodeFloat(p)); }
double Real8At(const uint8_t* p) { return DecodeDouble(p); }
double TimestampAt(const uint8_t* p) {
  return TimestampToDays(DecodeTimestamp(p));
}

// The loop of one physical type, with its conversion inlined.
template <double (*Convert)(const uint8_t*), int kWidth>
void ConvertAll(const uint8_t* values, int64_t count, double* out) {
  for (int64_t k = 0; k < count; ++k) out[k] = Convert(values + k * kWidth);
}

void Zeros(int64_t count, double* out) {
  for (int64_t k = 0; k < count; ++k) out[k] = 0.0;
}

}  // namespace

bool ConvertValueToReal8(int code, const uint8_t* value, double* out) {
  return ConvertValuesToReal8(code, value, 1, out);
}

bool ConvertValuesToReal8(int code, const uint8_t* values, int64_t count,
                          double* out) {
  switch (code) {
    case ID_PHYS_TYPE_BOOLEAN1:
    case ID_PHYS_TYPE_CHAR1:
    case ID_PHYS_TYPE_INTEGER1:
      ConvertAll<Int8At, 1>(values, count, out);
      return true;
    case ID_PHYS_TYPE_BOOLEAN2:
    case ID_PHYS_TYPE_CHAR2:
    case ID_PHYS_TYPE_INTEGER2:
      ConvertAll<Int16At, 2>(values, count, out);
      return true;
    case ID_PHYS_TYPE_BOOLEAN4:
    case ID_PHYS_TYPE_INTEGER4:
      ConvertAll<Int32At, 4>(values, count, out);
      return true;
    case ID_PHYS_TYPE_UNS_INTEGER1:
      ConvertAll<Uns8At, 1>(values, count, out);
      return true;
    case ID_PHYS_TYPE_UNS_INTEGER2:
      ConvertAll<Uns16At, 2>(values, count, out);
      return true;
    case ID_PHYS_TYPE_UNS_INTEGER4:
      ConvertAll<Uns32At, 4>(values, count, out);
      return true;
    case ID_PHYS_TYPE_REAL4:
      ConvertAll<Real4At, 4>(values, count, out);
      return true;
    case ID_PHYS_TYPE_REAL8:
      ConvertAll<Real8At, 8>(values, count, out);
      return true;
    case ID_PHYS_TYPE_TIMESTAMPPQDIF:
      ConvertAll<TimestampAt, kTimestampSize>(values, count, out);
      return true;
    case ID_PHYS_TYPE_COMPLEX8:
    case ID_PHYS_TYPE_COMPLEX16:
    case ID_PHYS_TYPE_GUID:
      Zeros(count, out);
      return true;  // no single real value; reported as 0.0
    default:
      Zeros(count, out);
      return false;
  }
}

}  // namespace corvalt
