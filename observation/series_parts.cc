// The parts of a series instance that decoding reads.
#include "observation/series_parts.h"

#include "elements/collection.h"
#include "elements/physical_type.h"
#include "elements/scalar.h"
#include "elements/vector.h"
#include "observation/body_access.h"
#include "tags/tag_ids.h"

namespace corvalt {

namespace {

// The types SeriesScalarNumber is willing to convert. Everything else falls to the default branch,
// so a GUID or an unknown code is turned away before any conversion is tried.
bool IsNumericType(int code) {
  switch (code) {
    case ID_PHYS_TYPE_BOOLEAN1:
    case ID_PHYS_TYPE_BOOLEAN2:
    case ID_PHYS_TYPE_BOOLEAN4:
    case ID_PHYS_TYPE_INTEGER1:
    case ID_PHYS_TYPE_INTEGER2:
    case ID_PHYS_TYPE_INTEGER4:
    case ID_PHYS_TYPE_UNS_INTEGER1:
    case ID_PHYS_TYPE_UNS_INTEGER2:
    case ID_PHYS_TYPE_UNS_INTEGER4:
    case ID_PHYS_TYPE_REAL4:
    case ID_PHYS_TYPE_REAL8:
      return true;
    default:
      return false;
  }
}

// Sorts one scalar into parts by its tag; scalars under other tags change nothing. When a scale or
// offset does not convert, the field keeps what it held: REAL8 2.0 followed by a GUID scale leaves
// 2.0.
void ReadScalarPart(const CPQDIF_E_Scalar& scalar, SeriesParts& parts) {
  const GUID tag = scalar.GetTag();
  uint32_t index = 0;
  if (tag == tagSeriesScale) {
    SeriesScalarNumber(scalar, &parts.scale);
  } else if (tag == tagSeriesOffset) {
    SeriesScalarNumber(scalar, &parts.offset);
  } else if (tag == tagSeriesShareChannelIdx) {
    // The marker is set before the type is checked, so an INTEGER4 index of 1 marks the share but
    // leaves shareChannel at 0.
    parts.sharesChannel = true;
    if (scalar.GetUnsInteger4(index)) parts.shareChannel = AsSigned32(index);
  } else if (tag == tagSeriesShareSeriesIdx) {
    parts.sharesSeries = true;
    if (scalar.GetUnsInteger4(index)) parts.shareSeries = AsSigned32(index);
  }
}

}  // namespace

bool SeriesScalarNumber(const CPQDIF_E_Scalar& scalar, double* out) {
  const int code = scalar.GetPhysicalType();
  if (!IsNumericType(code)) return false;
  // A scalar's 16 value bytes hold the widest numeric type.
  return ConvertValueToReal8(code, scalar.RawValue(), out);
}

SeriesParts ReadSeriesParts(const CPQDIF_E_Collection& instance) {
  SeriesParts parts;
  for (int k = 0; k < instance.GetCount(); ++k) {
    CPQDIF_Element* child = instance.GetAt(k);
    if (child == nullptr) continue;
    // The element type decides the static_cast below, which checks nothing itself.
    if (child->GetElementType() == kElementScalar) {
      ReadScalarPart(*static_cast<CPQDIF_E_Scalar*>(child), parts);
    } else if (child->GetElementType() == kElementVector &&
               child->GetTag() == tagSeriesValues) {
      // Borrowed from the instance, so parts.values is usable only while that element lives.
      parts.values = static_cast<CPQDIF_E_Vector*>(child);
    }
  }
  return parts;
}

}  // namespace corvalt
