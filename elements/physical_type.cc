// Widths of the physical types and the conversion of one stored value to a
// double.
#include "elements/physical_type.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "base/coding.h"
#include "elements/timestamp.h"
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
  return std::find(std::begin(kPhysicalTypeCodes), std::end(kPhysicalTypeCodes),
                   code) != std::end(kPhysicalTypeCodes);
}

namespace {

double TimestampAt(const uint8_t* p) {
  return TimestampToDays(DecodeTimestamp(p));
}

// Values stored as T, a run of eight at a time: a run is decoded at once
// and widened in a loop of fixed length, which the compiler vectorizes.
template <typename T>
void ConvertRuns(const uint8_t* values, int64_t count, double* out) {
  constexpr int64_t kRun = 8;
  T run[kRun];
  int64_t k = 0;
  for (; k + kRun <= count; k += kRun) {
    DecodeRun(values + k * int64_t(sizeof(T)), size_t(kRun), run);
    for (int64_t j = 0; j < kRun; ++j) out[k + j] = double(run[j]);
  }
  const int64_t rest = count - k;
  if (rest <= 0) return;
  DecodeRun(values + k * int64_t(sizeof(T)), size_t(rest), run);
  for (int64_t j = 0; j < rest; ++j) out[k + j] = double(run[j]);
}

void ConvertTimestamps(const uint8_t* values, int64_t count, double* out) {
  for (int64_t k = 0; k < count; ++k) {
    out[k] = TimestampAt(values + k * kTimestampSize);
  }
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
      ConvertRuns<int8_t>(values, count, out);
      return true;
    case ID_PHYS_TYPE_BOOLEAN2:
    case ID_PHYS_TYPE_CHAR2:
    case ID_PHYS_TYPE_INTEGER2:
      ConvertRuns<int16_t>(values, count, out);
      return true;
    case ID_PHYS_TYPE_BOOLEAN4:
    case ID_PHYS_TYPE_INTEGER4:
      ConvertRuns<int32_t>(values, count, out);
      return true;
    case ID_PHYS_TYPE_UNS_INTEGER1:
      ConvertRuns<uint8_t>(values, count, out);
      return true;
    case ID_PHYS_TYPE_UNS_INTEGER2:
      ConvertRuns<uint16_t>(values, count, out);
      return true;
    case ID_PHYS_TYPE_UNS_INTEGER4:
      ConvertRuns<uint32_t>(values, count, out);
      return true;
    case ID_PHYS_TYPE_REAL4:
      ConvertRuns<float>(values, count, out);
      return true;
    case ID_PHYS_TYPE_REAL8:
      ConvertRuns<double>(values, count, out);
      return true;
    case ID_PHYS_TYPE_TIMESTAMPPQDIF:
      ConvertTimestamps(values, count, out);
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
