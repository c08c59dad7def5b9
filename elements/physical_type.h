// Widths of the physical types and the conversion of one stored value to
// a double.
#ifndef CORVALT_ELEMENTS_PHYSICAL_TYPE_H_
#define CORVALT_ELEMENTS_PHYSICAL_TYPE_H_

#include <cstdint>

namespace corvalt {

// Width in bytes of one value of a physical type; 1 for any code without
// a width of its own (never 0).
int PhysicalTypeSize(int code);

// True for the codes that name a physical type of the format (1 to 60);
// only their values are written to a body.
bool IsDefinedPhysicalType(int code);

// Converts one value laid out in the physical type `code` (little-endian).
// *out is 0.0 first; false for a code without a conversion.
// REQUIRES: value points to PhysicalTypeSize(code) readable bytes.
bool ConvertValueToReal8(int code, const uint8_t* value, double* out);

// Converts count values laid out one after the other, each exactly as
// ConvertValueToReal8 would, in one loop per physical type; false (every
// entry 0.0) for a code without a conversion.
// REQUIRES: values points to count * PhysicalTypeSize(code) readable
// bytes and out to room for count doubles.
bool ConvertValuesToReal8(int code, const uint8_t* values, int64_t count,
                          double* out);

}  // namespace corvalt

#endif  // CORVALT_ELEMENTS_PHYSICAL_TYPE_H_
