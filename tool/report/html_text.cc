// HTML escaping and script-safe embedding for the report page.
#include "tool/report/html_text.h"

#include <cstdint>

namespace corvalt {
namespace tool {
namespace report {
namespace {

// The length of the valid UTF-8 sequence at text[i], or 0.
size_t Utf8Length(std::string_view text, size_t i) {
  const uint8_t lead = uint8_t(text[i]);
  size_t length;
  uint32_t lowest;
  if (lead < 0x80) return 1;
  // C0 and C1 are left out because two bytes led by them could only spell codes below 0x80. The
  // bytes 80 to BF cannot lead a sequence, and F5 upwards would pass 0x10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    lowest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    lowest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    lowest = 0x10000;
  } else {
    return 0;
  }
  // Needs i < text.size(). Subtracting keeps the comparison free of overflow.
  if (length > text.size() - i) return 0;
  // Keeps the payload bits of the lead byte: for length 3 the mask is 0x0F, so E2 gives 2.
  uint32_t code = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    const uint8_t next = uint8_t(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  // Refuses overlong forms: E0 80 AF decodes to 0x2F, which is below 0x800.
  if (code < lowest || code > 0x10FFFF) return 0;
  if (code >= 0xD800 && code <= 0xDFFF) return 0;
  return length;
}

}  // namespace

std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default: {
        const size_t length = Utf8Length(text, i);
        if (length == 0) {
          out += "\xEF\xBF\xBD";
          // Skips a single byte, so the scan picks up again at the next one and a valid character
          // after a bad byte is kept.
          ++i;
          continue;
        }
        if (length == 1 && uint8_t(c) < 0x20 && c != '\n' && c != '\t') {
          out += "\xEF\xBF\xBD";  // control characters are no text
        } else {
          out.append(text.substr(i, length));
        }
        i += length;
        // Goes to the next round past the ++i below, which serves the one-byte cases of the
        // switch.
        continue;
      }
    }
    ++i;
  }
  return out;
}

std::string ScriptSafeJson(std::string_view json) {
  std::string out;
  out.reserve(json.size());
  for (char c : json) {
    // Looking at single bytes is enough, since in UTF-8 the bytes of longer characters are 0x80 or
    // above and cannot equal '<'.
    if (c == '<') {
      out += "\\u003c";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace report
}  // namespace tool
}  // namespace corvalt
