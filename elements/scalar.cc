// A scalar holds one value in the first width bytes of a 16-byte field;
// its typed reads succeed only for the exact physical type they name.
#include "elements/scalar.h"

#include <cstring>

#include "base/coding.h"
#include "elements/physical_type.h"
#include "elements/timestamp.h"
#include "tags/tag_ids.h"

namespace corvalt {

// Stores a value as raw little-endian bytes plus a physical type code, and decodes it only on a
// typed read. The setters write both the bytes and the code; each typed getter compares the code
// first and leaves its output alone on a mismatch, even when the widths agree. Code 0 means that
// no value was set.
int CPQDIF_E_Scalar::GetElementType() { return kElementScalar; }

bool CPQDIF_E_Scalar::GetValue(int& type, uint8_t out[kScalarValueSize]) const {
  if (physicalType == 0) return false;
  type = physicalType;
  std::memcpy(out, value, kScalarValueSize);
  return true;
}

// REQUIRES: bytes holds PhysicalTypeSize(type) bytes (at most 16).
bool CPQDIF_E_Scalar::SetValue(int type, const uint8_t* bytes) {
  physicalType = type;
  // Only the new type's width is overwritten: a UNS_INTEGER2 set after a GUID replaces bytes 0 and
  // 1, and GetValue still hands out the GUID's bytes 2 to 15.
  std::memcpy(value, bytes, size_t(PhysicalTypeSize(type)));
  MarkModified();
  return true;
}

bool CPQDIF_E_Scalar::SetTimestamp(const TIMESTAMPPQDIF& time) {
  EncodeTimestamp(value, time);
  physicalType = ID_PHYS_TYPE_TIMESTAMPPQDIF;
  return true;
}

bool CPQDIF_E_Scalar::GetBoolean4(bool& out) const {
  if (physicalType != ID_PHYS_TYPE_BOOLEAN4) return false;
  out = DecodeFixed32(value) != 0;
  return true;
}

bool CPQDIF_E_Scalar::GetInteger2(int16_t& out) const {
  if (physicalType != ID_PHYS_TYPE_INTEGER2) return false;
  // The cast brings back the sign: stored FE FF decodes to 0xFFFE and becomes -2.
  out = int16_t(DecodeFixed16(value));
  return true;
}

bool CPQDIF_E_Scalar::GetUnsInteger2(uint16_t& out) const {
  if (physicalType != ID_PHYS_TYPE_UNS_INTEGER2) return false;
  out = DecodeFixed16(value);
  return true;
}

bool CPQDIF_E_Scalar::GetUnsInteger4(uint32_t& out) const {
  if (physicalType != ID_PHYS_TYPE_UNS_INTEGER4) return false;
  out = DecodeFixed32(value);
  return true;
}

bool CPQDIF_E_Scalar::GetReal8(double& out) const {
  if (physicalType != ID_PHYS_TYPE_REAL8) return false;
  out = DecodeDouble(value);
  return true;
}

bool CPQDIF_E_Scalar::GetTimestamp(TIMESTAMPPQDIF& out) const {
  if (physicalType != ID_PHYS_TYPE_TIMESTAMPPQDIF) return false;
  out = DecodeTimestamp(value);
  return true;
}

bool CPQDIF_E_Scalar::GetGuid(GUID& out) const {
  if (physicalType != ID_PHYS_TYPE_GUID) return false;
  out = GuidFromBytes(value);
  return true;
}

}  // namespace corvalt
