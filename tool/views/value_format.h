// Stored values of any physical type as text, for show and the dump.
#ifndef CORVALT_TOOL_VALUE_FORMAT_H_
#define CORVALT_TOOL_VALUE_FORMAT_H_

#include <string>

#include "model/stored_value.h"
#include "tool/time_format.h"

namespace corvalt {
namespace tool {

// One value: integers exactly, floats in their shortest form, booleans as
// true/false, complex numbers as (re, im), timestamps in ISO 8601, GUIDs
// as text; the bytes in hex for a code the format does not define.
std::string FormatDatum(const model::StoredDatum& datum, Epoch epoch);

// A scalar's value, a vector's values joined with ", ", or a text in
// quotes; GUIDs with their dictionary names ("ID_DCI_SAG (...)").
std::string FormatValue(const model::StoredValue& value, Epoch epoch);

// A text in double quotes, with quotes, backslashes and bytes outside
// printable ASCII escaped (\" \\ \n \t \xHH).
std::string QuoteText(const std::string& text);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_VALUE_FORMAT_H_
