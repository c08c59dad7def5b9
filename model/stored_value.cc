// Decoding through base/coding.h and the element layer's conversion, so
// that a stored number reads here exactly as it reads in a series.
#include "model/stored_value.h"

#include "base/coding.h"
#include "elements/element.h"
#include "elements/physical_type.h"
#include "elements/scalar.h"
#include "elements/timestamp.h"
#include "elements/vector.h"
#include "tags/tag_ids.h"

namespace corvalt {
namespace model {
namespace {

// Turns the raw bytes of a scalar or vector element into typed datums. ReadStoredValue chooses by
// element type and passes each value's bytes to DecodeDatum, which leaves the integer, character
// and boolean codes to DecodeInteger; a false from there marks the code as raw. Character vectors
// are tried as text first and become datums only if that fails. QuantityOf builds on
// ReadStoredValue for a single scalar, and no state is kept between calls.
bool DecodeInteger(int code, const uint8_t* bytes, int64_t* value) {
  switch (code) {
    // Sign-extended, booleans and characters included: the byte 0xFF gives -1 here but 255 in the
    // unsigned case below.
    case ID_PHYS_TYPE_BOOLEAN1:
    case ID_PHYS_TYPE_CHAR1:
    case ID_PHYS_TYPE_INTEGER1:
      *value = int8_t(bytes[0]);
      return true;
    case ID_PHYS_TYPE_BOOLEAN2:
    case ID_PHYS_TYPE_CHAR2:
    case ID_PHYS_TYPE_INTEGER2:
      *value = int16_t(DecodeFixed16(bytes));
      return true;
    case ID_PHYS_TYPE_BOOLEAN4:
    case ID_PHYS_TYPE_INTEGER4:
      *value = DecodeSigned32(bytes);
      return true;
    case ID_PHYS_TYPE_UNS_INTEGER1:
      *value = bytes[0];
      return true;
    case ID_PHYS_TYPE_UNS_INTEGER2:
      *value = DecodeFixed16(bytes);
      return true;
    case ID_PHYS_TYPE_UNS_INTEGER4:
      *value = DecodeFixed32(bytes);
      return true;
    default:
      return false;
  }
}

bool IsBoolean(int code) {
  return code == ID_PHYS_TYPE_BOOLEAN1 || code == ID_PHYS_TYPE_BOOLEAN2 ||
         code == ID_PHYS_TYPE_BOOLEAN4;
}

}  // namespace

StoredDatum DecodeDatum(int type, const uint8_t* bytes) {
  StoredDatum datum;
  datum.type = type;
  switch (type) {
    case ID_PHYS_TYPE_REAL4:
      datum.kind = StoredDatum::Kind::kReal;
      datum.real = DecodeFloat(bytes);
      // Lets a caller choose float digits: 0.1 stored as a float widens to about 0.100000001490116
      // as a double.
      datum.single = true;
      break;
    case ID_PHYS_TYPE_REAL8:
      datum.kind = StoredDatum::Kind::kReal;
      datum.real = DecodeDouble(bytes);
      break;
    case ID_PHYS_TYPE_COMPLEX8:
      datum.kind = StoredDatum::Kind::kComplex;
      datum.real = DecodeFloat(bytes);
      // The imaginary part follows the 4-byte real part; in COMPLEX16 it follows 8 bytes.
      datum.imag = DecodeFloat(bytes + 4);
      datum.single = true;
      break;
    case ID_PHYS_TYPE_COMPLEX16:
      datum.kind = StoredDatum::Kind::kComplex;
      datum.real = DecodeDouble(bytes);
      datum.imag = DecodeDouble(bytes + 8);
      break;
    case ID_PHYS_TYPE_TIMESTAMPPQDIF:
      datum.kind = StoredDatum::Kind::kTime;
      datum.time = DecodeTimestamp(bytes);
      break;
    case ID_PHYS_TYPE_GUID:
      datum.kind = StoredDatum::Kind::kGuid;
      datum.guid = GuidFromBytes(bytes);
      break;
    default:
      if (DecodeInteger(type, bytes, &datum.integer)) {
        datum.kind = IsBoolean(type) ? StoredDatum::Kind::kBoolean
                                     : StoredDatum::Kind::kInteger;
      } else {
        // The kind stays at its default, kRaw, and the bytes are copied so that the datum does not
        // depend on the caller's buffer.
        datum.bytes.assign(bytes, bytes + PhysicalTypeSize(type));
      }
      break;
  }
  // Converted from the bytes again, not taken from the fields above, so the number follows the
  // series conversion for each kind. GUIDs are ruled out before the call.
  datum.hasNumber = type != ID_PHYS_TYPE_GUID &&
                    ConvertValueToReal8(type, bytes, &datum.number);
  if (!datum.hasNumber) datum.number = 0.0;
  return datum;
}

// Looks at the first value only, even in a longer vector. Texts and unread elements have no values
// and give false, leaving *out as it was.
bool StoredValue::Number(double* out) const {
  if (values.empty() || !values[0].hasNumber) return false;
  *out = values[0].number;
  return true;
}

bool StoredValue::Guid(GUID* out) const {
  // The kind must be checked, since a datum of another kind also has a guid field, holding just
  // its zero default.
  if (values.empty() || values[0].kind != StoredDatum::Kind::kGuid) {
    return false;
  }
  *out = values[0].guid;
  return true;
}

StoredValue ReadStoredValue(CPQDIF_Element& element) {
  StoredValue value;
  // The static_casts below rest on these codes: 2 for a scalar, 3 for a vector. Another code
  // returns an empty value.
  if (element.GetElementType() == 2) {
    const auto& scalar = static_cast<const CPQDIF_E_Scalar&>(element);
    int type = 0;
    uint8_t bytes[kScalarValueSize];
    if (scalar.GetValue(type, bytes)) {
      value.type = type;
      value.values.push_back(DecodeDatum(type, bytes));
    }
    return value;
  }
  if (element.GetElementType() != 3) return value;
  const auto& vector = static_cast<const CPQDIF_E_Vector&>(element);
  value.vector = true;
  value.type = vector.GetPhysicalType();
  if (value.type == ID_PHYS_TYPE_CHAR1 || value.type == ID_PHYS_TYPE_CHAR2) {
    value.isText = vector.GetText(value.text);
    if (value.isText) return value;
    // Drops whatever the failed GetText left; the characters are then read one by one as integers.
    value.text.clear();
  }
  const int count = vector.Count();
  for (int i = 0; i < count; ++i) {
    const uint8_t* bytes = vector.ValueAddress(i);
    // Stops at the first value without an address instead of skipping it, so values[i] is still
    // the vector's value i, though there may be fewer than Count().
    if (bytes == nullptr) break;
    value.values.push_back(DecodeDatum(value.type, bytes));
  }
  return value;
}

StoredQuantity QuantityOf(CPQDIF_Element* scalar) {
  StoredQuantity quantity;
  if (scalar == nullptr || scalar->GetElementType() != 2) return quantity;
  quantity.stored = ReadStoredValue(*scalar);
  // Judged by the value read, not by the pointer, so a scalar that does not read is not present. A
  // GUID scalar is present but not numeric, and its value stays 0.0.
  quantity.present = !quantity.stored.values.empty();
  quantity.numeric = quantity.stored.Number(&quantity.value);
  return quantity;
}

}  // namespace model
}  // namespace corvalt
