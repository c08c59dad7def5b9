// Tests of the shortest round-trip number text.
#include "tool/number_format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace corvalt {
namespace tool {
namespace {

// Number of significant digits in a decimal text such as "-1.25e-07".
int SignificantDigits(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c == 'e') break;
    if (c >= '0' && c <= '9') digits += c;
  }
  size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 1;
  digits = digits.substr(first);
  // Trailing zeros of an integer part such as "100" are not significant.
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return int(digits.size());
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(FormatDouble, WritesKnownValuesShortest) {
  struct Case {
    double value;
    const char* text;
  };
  const Case kCases[] = {
      {0.0, "0"},
      {-0.0, "-0"},
      {1.0, "1"},
      {100.0, "100"},
      {0.1, "0.1"},
      {-2.5, "-2.5"},
      {1e20, "1e+20"},
      {1.0 / 6400.0, "0.00015625"},
      {1.0 / 3.0, "0.3333333333333333"},
      {6351.27, "6351.27"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::nan(""), "nan"},
      {-std::nan(""), "nan"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(FormatDouble(c.value), c.text) << c.text;
  }
}

TEST(FormatDouble, ReadsBackExactlyWithNoShorterForm) {
  const double kValues[] = {
      0.1 + 0.2,
      5e-324,
      2.2250738585072014e-308,
      1.7976931348623157e308,
      123456789012345680.0,
      -0.000123456789,
      9007199254740993.0,
      8981.5,
      0.5 * 17962 * 0.01 * 50 - 1.5,
      1e-7,
      1e21,
      123.456e-300,
  };
  for (double v : kValues) {
    const std::string text = FormatDouble(v);
    EXPECT_TRUE(SameBits(std::strtod(text.c_str(), nullptr), v)) << text;
    // No text with fewer significant digits reads back as the same value.
    const int digits = SignificantDigits(text);
    for (int p = 1; p < digits; ++p) {
      char shorter[64];
      std::snprintf(shorter, sizeof shorter, "%.*e", p - 1, v);
      EXPECT_FALSE(SameBits(std::strtod(shorter, nullptr), v))
          << text << " could be " << shorter;
    }
  }
}

// What std::to_chars writes for v without a format.
std::string ToChars(double v) {
  char buffer[64];
  return std::string(buffer, std::to_chars(buffer, buffer + 64, v).ptr);
}

TEST(FormatDouble, WritesWholeNumbersAsToCharsDoes) {
  std::vector<double> values;
  for (int i = -100000; i <= 100000; ++i) values.push_back(i);
  // Round numbers, where the scientific form may be the shorter one, and
  // their neighbours, up to and past the largest exact whole numbers.
  for (double power = 1; power < 1e20; power *= 10) {
    for (int d = 1; d < 1000; ++d) {
      for (double v : {d * power, d * power + 1, d * power - 1}) {
        values.push_back(v);
        values.push_back(-v);
      }
    }
  }
  values.push_back(9007199254740992.0);
  values.push_back(999999999999999.0);
  values.push_back(1e15);
  for (double v : values) {
    ASSERT_EQ(FormatDouble(v), ToChars(v)) << v;
  }
}

TEST(FormatDouble, WritesIntoABufferOfTheGivenRoom) {
  char buffer[kDoubleTextMax];
  for (double v : {-2.2250738585072014e-308, -1.7976931348623157e308, 0.1,
                   -123456789012345.0, -0.0}) {
    char* end = WriteDouble(buffer, v);
    ASSERT_LE(end - buffer, kDoubleTextMax);
    EXPECT_EQ(std::string(buffer, end), ToChars(v));
  }
}

TEST(FormatFloat, WritesTheShortestFloatText) {
  EXPECT_EQ(FormatFloat(0.1f), "0.1");
  EXPECT_EQ(FormatFloat(2.5f), "2.5");
  EXPECT_EQ(FormatFloat(-1e-30f), "-1e-30");
  EXPECT_EQ(FormatFloat(std::nanf("")), "nan");
  EXPECT_EQ(std::strtof(FormatFloat(16777217.0f).c_str(), nullptr),
            16777217.0f);
}

TEST(AppendDouble, AppendsToExistingText) {
  std::string out = "x=";
  AppendDouble(out, 0.25);
  AppendDouble(out, -1.0);
  EXPECT_EQ(out, "x=0.25-1");
}

}  // namespace
}  // namespace tool
}  // namespace corvalt
