// The colours a phase is drawn in, by the conductor colours of IEC 60445:
// L1 (A) brown, L2 (B) black, L3 (C) grey, neutral blue; a line-to-line
// quantity takes its first phase's colour, anything else a colour that is
// none of these. The Python plots use the same.
#ifndef CORVALT_TOOL_REPORT_PHASE_COLORS_H_
#define CORVALT_TOOL_REPORT_PHASE_COLORS_H_

#include <string>

namespace corvalt {
namespace tool {
namespace report {

// A CSS colour ("#8c510a") for an ID_PHASE_ value.
std::string PhaseColor(int phase);

// For line-to-line phases (AB, BC, CA), which are drawn dashed to tell
// them from the line-to-neutral ones of the same colour.
bool IsLineToLine(int phase);

}  // namespace report
}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_REPORT_PHASE_COLORS_H_
