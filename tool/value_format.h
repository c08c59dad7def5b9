// Stored values of any physical type as text, for the element dump.
#ifndef CORVALT_TOOL_VALUE_FORMAT_H_
#define CORVALT_TOOL_VALUE_FORMAT_H_

#include <cstdint>
#include <string>

#include "tool/time_format.h"

namespace corvalt {
namespace tool {

// One value laid out in the physical type `code`: integers exactly,
// floats in their shortest form, booleans as true/false, complex numbers
// as (re, im), timestamps in ISO 8601, GUIDs as text; the bytes in hex for
// a code the format does not define.
// REQUIRES: bytes holds PhysicalTypeSize(code) bytes.
std::string FormatStoredValue(int code, const uint8_t* bytes, Epoch epoch);

// The integer value of an integer or boolean physical type; false for
// other codes. REQUIRES: as above.
bool StoredInteger(int code, const uint8_t* bytes, int64_t* value);

// A text in double quotes, with quotes, backslashes and bytes outside
// printable ASCII escaped (\" \\ \n \t \xHH).
std::string QuoteText(const std::string& text);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_VALUE_FORMAT_H_
