// Shortest round-trip formatting of doubles through std::to_chars, with
// whole numbers (most stored samples, counts and codes) written digit by
// digit where that gives the same text.
#include "tool/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace corvalt {
namespace tool {
namespace {

// Whole numbers below this are exact in a double and need no exponent
// beyond two digits.
constexpr double kWholeLimit = 1e15;

// The digits of a whole |v| < kWholeLimit, or null where to_chars would
// choose another text: it takes the shorter of the fixed and the
// scientific form, the fixed one on a tie, and "1e+05" is shorter than
// "100000".
char* WriteWhole(char* out, double v) {
  if (!(v > -kWholeLimit && v < kWholeLimit) || v == 0.0) return nullptr;
  const int64_t whole = int64_t(v);
  if (double(whole) != v) return nullptr;
  uint64_t n = uint64_t(whole < 0 ? -whole : whole);
  char digits[20];
  int count = 0;
  int trailingZeros = 0;
  while (n % 10 == 0) {
    n /= 10;
    digits[count++] = '0';
    ++trailingZeros;
  }
  while (n != 0) {
    digits[count++] = char('0' + n % 10);
    n /= 10;
  }
  const int significant = count - trailingZeros;
  // "d.ddde+XX": the exponent count - 1 has at most two digits here.
  const int scientific = significant + (significant > 1 ? 1 : 0) + 4;
  if (count > scientific) return nullptr;
  if (whole < 0) *out++ = '-';
  for (int i = count - 1; i >= 0; --i) *out++ = digits[i];
  return out;
}

}  // namespace

char* WriteDouble(char* out, double v) {
  if (std::isnan(v)) {
    std::memcpy(out, "nan", 3);
    return out + 3;
  }
  if (char* end = WriteWhole(out, v)) return end;
  // Without a format, to_chars picks the shorter of fixed and scientific
  // notation among the shortest digit strings that round-trip.
  return std::to_chars(out, out + kDoubleTextMax, v).ptr;
}

void AppendDouble(std::string& out, double v) {
  char buffer[kDoubleTextMax];
  out.append(buffer, WriteDouble(buffer, v));
}

std::string FormatFloat(float v) {
  if (std::isnan(v)) return "nan";
  char buffer[32];
  std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, r.ptr);
}

std::string FormatDouble(double v) {
  std::string out;
  AppendDouble(out, v);
  return out;
}

}  // namespace tool
}  // namespace corvalt
