// Phase colours of the report's plots.
#include "tool/report/phase_colors.h"

#include "tags/tag_ids.h"

namespace corvalt {
namespace tool {
namespace report {

// Gives each phase id a fixed colour, a line-to-line phase sharing its first phase's: AB and AN
// both give "#8c510a", and IsLineToLine tells the two apart.
std::string PhaseColor(int phase) {
  switch (phase) {
    case ID_PHASE_AN:
    case ID_PHASE_AB:
      return "#8c510a";
    case ID_PHASE_BN:
    case ID_PHASE_BC:
      return "#1a1a1a";
    case ID_PHASE_CN:
    case ID_PHASE_CA:
      return "#8a8a8a";
    case ID_PHASE_NG:
      return "#2166ac";
    // ID_PHASE_TOTAL, for one, ends here.
    default:
      return "#7b3294";
  }
}

bool IsLineToLine(int phase) {
  return phase == ID_PHASE_AB || phase == ID_PHASE_BC || phase == ID_PHASE_CA;
}

}  // namespace report
}  // namespace tool
}  // namespace corvalt
