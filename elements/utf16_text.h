// Text stored as 16-bit units (ID_PHYS_TYPE_CHAR2): UTF-16, little-endian,
// handed out as UTF-8.
#ifndef CORVALT_ELEMENTS_UTF16_TEXT_H_
#define CORVALT_ELEMENTS_UTF16_TEXT_H_

#include <cstdint>
#include <string>

namespace corvalt {

// The UTF-8 form of the UTF-16LE units before the first zero unit (all
// `count` units when none is zero). A surrogate without its partner
// becomes U+FFFD; ASCII comes out byte for byte.
// REQUIRES: units points to 2 * count readable bytes.
std::string Utf16LeToUtf8(const uint8_t* units, int64_t count);

}  // namespace corvalt

#endif  // CORVALT_ELEMENTS_UTF16_TEXT_H_
