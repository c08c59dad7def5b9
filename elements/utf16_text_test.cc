// UTF-16LE text to UTF-8.
#include "elements/utf16_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvalt {
namespace {

std::string Convert(const std::vector<uint16_t>& units) {
  std::vector<uint8_t> bytes;
  for (uint16_t unit : units) {
    bytes.push_back(uint8_t(unit));
    bytes.push_back(uint8_t(unit >> 8));
  }
  return Utf16LeToUtf8(bytes.data(), int64_t(units.size()));
}

TEST(Utf16LeToUtf8, EncodesEachCodePointAsUtf8) {
  struct Case {
    std::vector<uint16_t> units;
    std::string text;
  };
  const Case kCases[] = {
      {{'V', 'a', ' ', 'R', 'M', 'S'}, "Va RMS"},
      {{}, ""},
      {{0x00B0, 'C'},
       "\xC2\xB0"
       "C"},                                   // degree sign: two bytes
      {{0x2126}, "\xE2\x84\xA6"},              // ohm sign: three bytes
      {{0xFFFF}, "\xEF\xBF\xBF"},              // the last three-byte code point
      {{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},  // a pair: U+1F600
      {{0xDBFF, 0xDFFF}, "\xF4\x8F\xBF\xBF"},  // U+10FFFF
      {{'A', 0, 'B'}, "A"},                    // up to the first zero unit
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(Convert(c.units), c.text) << c.text;
  }
}

TEST(Utf16LeToUtf8, ReplacesEachUnpairedSurrogate) {
  const std::string kReplacement = "\xEF\xBF\xBD";
  struct Case {
    std::vector<uint16_t> units;
    std::string text;
  };
  const Case kCases[] = {
      {{0xD800}, kReplacement},             // high at the end
      {{0xD800, 'A'}, kReplacement + "A"},  // high before a non-low
      {{0xDC00, 'A'}, kReplacement + "A"},  // low alone
      {{0xD800, 0xD800, 0xDC00}, kReplacement + "\xF0\x90\x80\x80"},
      {{0xDC00, 0xD800}, kReplacement + kReplacement},  // pair reversed
      {{0xD800, 0}, kReplacement},                      // high before the end
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(Convert(c.units), c.text) << c.units.size();
  }
}

}  // namespace
}  // namespace corvalt
