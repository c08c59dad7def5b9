// Text forms of GUIDs.
#include "tags/guid.h"

#include <cctype>
#include <cstdint>
#include <string>

namespace corvalt {

// Converts between GUIDs and their hyphenated text. Formatting writes the three leading fields as
// whole numbers and the last eight bytes singly; parsing gathers digit pairs in registry order and
// leaves the turn to stored order to GuidFromRegistryOrder.
std::string FormatGuid(const GUID& g) {
  // By hand rather than through printf: descriptions format a GUID or
  // two for every series of a file.
  static constexpr char kDigits[] = "0123456789abcdef";
  // The hyphens are in place from the start, so stepping over a position leaves one: at 8, 13, 18
  // and 23.
  std::string text(36, '-');
  size_t at = 0;
  const auto put = [&](uint32_t value, int digits) {
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
      text[at++] = kDigits[(value >> shift) & 0xf];
    }
  };
  put(g.Data1(), 8);
  ++at;
  put(g.Data2(), 4);
  ++at;
  put(g.Data3(), 4);
  ++at;
  for (int i = 8; i < 16; ++i) {
    if (i == 10) ++at;
    put(g.bytes[i], 2);
  }
  return text;
}

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = char(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool ParseGuid(const std::string& text, GUID* out) {
  std::string s = text;
  if (s.size() == 38 && s.front() == '{' && s.back() == '}') {
    s = s.substr(1, 36);
  }
  if (s.size() != 36 || s[8] != '-' || s[13] != '-' || s[18] != '-' ||
      s[23] != '-') {
    return false;
  }
  std::string hex;
  for (char c : s) {
    if (c != '-') hex += c;
  }
  // An extra hyphen elsewhere in the 36 characters passes the test above but leaves fewer than 32
  // digits.
  if (hex.size() != 32) return false;
  uint8_t digits[16];
  for (int i = 0; i < 16; ++i) {
    int hi = HexValue(hex[2 * i]);
    int lo = HexValue(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    digits[i] = uint8_t(hi << 4 | lo);
  }
  *out = GuidFromRegistryOrder(digits);
  return true;
}

}  // namespace corvalt
