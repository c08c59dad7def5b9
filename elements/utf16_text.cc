// UTF-16LE to UTF-8, one code point at a time.
#include "elements/utf16_text.h"

#include "base/coding.h"

namespace corvalt {

namespace {

// Decodes 16-bit units in order, joins surrogate pairs into one code point and appends each code
// point to the result as one to four UTF-8 bytes. AppendUtf8 does no checking of its own, so the
// loop has to replace lone surrogates before calling it.
constexpr uint32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool IsLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

void AppendUtf8(uint32_t code, std::string& out) {
  if (code < 0x80) {
    out.push_back(char(code));
  } else if (code < 0x800) {
    out.push_back(char(0xC0 | code >> 6));
    out.push_back(char(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(char(0xE0 | code >> 12));
    out.push_back(char(0x80 | (code >> 6 & 0x3F)));
    out.push_back(char(0x80 | (code & 0x3F)));
  } else {
    out.push_back(char(0xF0 | code >> 18));
    out.push_back(char(0x80 | (code >> 12 & 0x3F)));
    out.push_back(char(0x80 | (code >> 6 & 0x3F)));
    out.push_back(char(0x80 | (code & 0x3F)));
  }
}

}  // namespace

std::string Utf16LeToUtf8(const uint8_t* units, int64_t count) {
  std::string out;
  for (int64_t i = 0; i < count; ++i) {
    const uint32_t unit = DecodeFixed16(units + 2 * i);
    if (unit == 0) break;
    uint32_t code = unit;
    if (IsHighSurrogate(unit)) {
      // A high surrogate in the last place gets 0 as its partner, which is no low surrogate, so
      // nothing past count is read.
      const uint32_t next =
          i + 1 < count ? DecodeFixed16(units + 2 * (i + 1)) : 0;
      if (IsLowSurrogate(next)) {
        // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        code = 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
        ++i;
      } else {
        code = kReplacement;
      }
    } else if (IsLowSurrogate(unit)) {
      code = kReplacement;
    }
    AppendUtf8(code, out);
  }
  return out;
}

}  // namespace corvalt
