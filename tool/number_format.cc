// Shortest round-trip formatting of doubles through std::to_chars.
#include "tool/number_format.h"

#include <charconv>
#include <cmath>

namespace corvalt {
namespace tool {

void AppendDouble(std::string& out, double v) {
  if (std::isnan(v)) {
    out += "nan";
    return;
  }
  // 32 characters hold the longest shortest form ("-2.2250738585072014e-308").
  char buffer[32];
  // Without a format, to_chars picks the shorter of fixed and scientific
  // notation among the shortest digit strings that round-trip.
  std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, v);
  out.append(buffer, r.ptr);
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
