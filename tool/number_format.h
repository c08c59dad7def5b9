// Numbers as text that reads back to exactly the same double: the
// shortest round-trip form, as every output of the tool writes them.
#ifndef CORVALT_TOOL_NUMBER_FORMAT_H_
#define CORVALT_TOOL_NUMBER_FORMAT_H_

#include <string>

namespace corvalt {
namespace tool {

// Room that WriteDouble may take ("-2.2250738585072014e-308" and more).
constexpr int kDoubleTextMax = 32;

// The shortest text that strtod reads back as v ("0.1", "1e+20", "-0");
// "nan", "inf" and "-inf" for values that are not finite.
std::string FormatDouble(double v);

// The same, appended to out.
void AppendDouble(std::string& out, double v);

// The same, written at out, which has room for kDoubleTextMax characters;
// returns the end of what was written.
char* WriteDouble(char* out, double v);

// The shortest text that reads back as the float v, for values stored in
// 32 bits ("0.1" rather than the widened "0.10000000149011612").
std::string FormatFloat(float v);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_NUMBER_FORMAT_H_
