// Decoding of one stored value per physical type, through base/coding.h.
#include "tool/value_format.h"

#include <cstdio>

#include "base/coding.h"
#include "elements/physical_type.h"
#include "elements/timestamp.h"
#include "tags/guid.h"
#include "tags/tag_ids.h"
#include "tool/number_format.h"

namespace corvalt {
namespace tool {

// Turns the bytes of one stored value into text, chosen by its physical type code. StoredInteger
// widens integer, character and boolean codes to 64 bits and reports whether the code was one of
// them; FormatStoredValue relies on it for booleans and for whatever its own switch leaves over,
// and falls back to hex after that. Neither checks a length, so the caller must supply the full
// width of the type. QuoteText works on its own, for text already read.
bool StoredInteger(int code, const uint8_t* bytes, int64_t* value) {
  switch (code) {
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
    // Unsigned codes are widened without a sign: the byte 0xff is 255 here, but -1 for the
    // one-byte codes above.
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

std::string FormatStoredValue(int code, const uint8_t* bytes, Epoch epoch) {
  int64_t integer = 0;
  switch (code) {
    case ID_PHYS_TYPE_BOOLEAN1:
    case ID_PHYS_TYPE_BOOLEAN2:
    case ID_PHYS_TYPE_BOOLEAN4:
      // The result can be ignored, as StoredInteger accepts all three boolean codes. Any nonzero
      // value counts as true, -1 included.
      StoredInteger(code, bytes, &integer);
      return integer != 0 ? "true" : "false";
    case ID_PHYS_TYPE_REAL4:
      return FormatFloat(DecodeFloat(bytes));
    case ID_PHYS_TYPE_REAL8:
      return FormatDouble(DecodeDouble(bytes));
    case ID_PHYS_TYPE_COMPLEX8:
      return "(" + FormatFloat(DecodeFloat(bytes)) + ", " +
             FormatFloat(DecodeFloat(bytes + 4)) + ")";
    case ID_PHYS_TYPE_COMPLEX16:
      return "(" + FormatDouble(DecodeDouble(bytes)) + ", " +
             FormatDouble(DecodeDouble(bytes + 8)) + ")";
    case ID_PHYS_TYPE_TIMESTAMPPQDIF:
      return FormatTimestamp(DecodeTimestamp(bytes), epoch);
    case ID_PHYS_TYPE_GUID:
      return FormatGuid(GuidFromBytes(bytes));
    default:
      break;
  }
  // Character codes also end up here and print as numbers: a one-byte 0x41 gives "65".
  if (StoredInteger(code, bytes, &integer)) return std::to_string(integer);
  std::string hex = "0x";
  const int width = PhysicalTypeSize(code);
  for (int i = 0; i < width; ++i) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
    hex += pair;
  }
  return hex;
}

std::string QuoteText(const std::string& text) {
  std::string out = "\"";
  for (char ch : text) {
    // Plain char may be signed; a byte such as 0xc3 would then compare below 0x20 and print with
    // extra leading f digits.
    const auto c = static_cast<unsigned char>(ch);
    // Escaping the backslash as well keeps a literal backslash followed by n distinct from a line
    // break.
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c >= 0x7f) {
      // Room for the backslash, the x, two hex digits and the terminator.
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02x", c);
      out += escape;
    } else {
      out += ch;
    }
  }
  out += '"';
  return out;
}

}  // namespace tool
}  // namespace corvalt
