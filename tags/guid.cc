// Text forms of GUIDs.
#include "tags/guid.h"

#include <cctype>
#include <cstdio>

namespace corvalt {

std::string FormatGuid(const GUID& g) {
  char text[37];
  std::snprintf(text, sizeof text,
                "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                unsigned(g.Data1()), unsigned(g.Data2()), unsigned(g.Data3()),
                g.bytes[8], g.bytes[9], g.bytes[10], g.bytes[11], g.bytes[12],
                g.bytes[13], g.bytes[14], g.bytes[15]);
  return std::string(text, 36);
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
