// The phase and units texts of COMTRADE channels and the identifiers they
// stand for, both ways: export writes "A" for ID_PHASE_AN and "V" for
// ID_QU_VOLTS, convert reads them back.
#ifndef CORVALT_TOOL_COMTRADE_CODES_H_
#define CORVALT_TOOL_COMTRADE_CODES_H_

#include <cstdint>
#include <string>

namespace corvalt {
namespace tool {

// "A", "B", "C", "N", "AB", "BC", "CA"; empty for any other phase.
std::string PhaseCode(int phase);
// "V", "A", "W", ...; the dictionary's short name for other units.
std::string UnitsCode(int units);

// The phase a text names ("A" or "AN", in any case); ID_PHASE_NONE when
// it names none.
int32_t PhaseOfCode(const std::string& code);

struct UnitsOfCode {
  int32_t units = 0;    // ID_QU_NONE when the text names none
  double factor = 1.0;  // 1000 for "kV" and "kA"
};
// The units a text names: the codes above, "kV" and "kA", or a name of the
// dictionary ("volts").
UnitsOfCode UnitsOf(const std::string& code);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_COMTRADE_CODES_H_
