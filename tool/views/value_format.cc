// The text of the model's stored values.
#include "tool/views/value_format.h"

#include <cstdio>

#include "tags/identifier_name.h"
#include "tool/number_format.h"

namespace corvalt {
namespace tool {
namespace {

std::string Real(double value, bool single) {
  return single ? FormatFloat(float(value)) : FormatDouble(value);
}

// A GUID with its dictionary name.
std::string NamedDatum(const model::StoredDatum& datum, Epoch epoch) {
  std::string text = FormatDatum(datum, epoch);
  if (datum.kind == model::StoredDatum::Kind::kGuid) {
    const std::string name = KnownIdentifierName(datum.guid);
    if (!name.empty()) text = name + " (" + text + ")";
  }
  return text;
}

}  // namespace

std::string FormatDatum(const model::StoredDatum& datum, Epoch epoch) {
  using Kind = model::StoredDatum::Kind;
  switch (datum.kind) {
    case Kind::kBoolean:
      return datum.integer != 0 ? "true" : "false";
    case Kind::kInteger:
      return std::to_string(datum.integer);
    case Kind::kReal:
      return Real(datum.real, datum.single);
    case Kind::kComplex:
      return "(" + Real(datum.real, datum.single) + ", " +
             Real(datum.imag, datum.single) + ")";
    case Kind::kTime:
      return FormatTimestamp(datum.time, epoch);
    case Kind::kGuid:
      return FormatGuid(datum.guid);
    // Leaves the switch for the hex dump below, which needs only the bytes.
    case Kind::kRaw:
      break;
  }
  std::string hex = "0x";
  for (uint8_t byte : datum.bytes) {
    // Two digits and the terminator; %02x keeps the leading zero, so byte 5 gives "05".
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", byte);
    hex += pair;
  }
  return hex;
}

std::string FormatValue(const model::StoredValue& value, Epoch epoch) {
  if (value.isText) return QuoteText(value.text);
  std::string text;
  // A value without elements gives an empty string.
  for (size_t i = 0; i < value.values.size(); ++i) {
    if (i > 0) text += ", ";
    text += NamedDatum(value.values[i], epoch);
  }
  return text;
}

std::string QuoteText(const std::string& text) {
  std::string out = "\"";
  for (char ch : text) {
    // Where char is signed, byte b1 would be negative and print as ffffffb1 instead of b1.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c >= 0x7f) {
      // Room for a backslash, x, two digits and the terminator. UTF-8 is escaped byte by byte, so
      // "±" becomes \xc2\xb1.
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
