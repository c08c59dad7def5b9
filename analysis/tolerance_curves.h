// The voltage tolerance curves that equipment is judged against: the ITIC
// (CBEMA) curve of 2000, lower and upper boundary, and the SEMI F47 curve
// for dips. Each gives, for the time elapsed since an event began, the
// least (lower curves) or greatest (upper curve) voltage tolerated, in
// percent of the reference.
#ifndef CORVALT_ANALYSIS_TOLERANCE_CURVES_H_
#define CORVALT_ANALYSIS_TOLERANCE_CURVES_H_

#include <vector>

#include "analysis/voltage_events.h"

namespace corvalt {
namespace analysis {

enum class Curve {
  // No limit up to 20 ms, then 70 % to 0.5 s, 80 % to 10 s, 90 % beyond.
  kIticLower,
  // 200 % to 1 ms, 140 % to 3 ms, 120 % to 0.5 s, 110 % beyond.
  kIticUpper,
  // 50 % for 20-200 ms, 70 % to 0.5 s, 80 % to 1 s; nothing asked
  // before 20 ms or after 1 s.
  kSemiF47,
};

// The curve's limit at `seconds` after the event began; 0 where a lower
// curve sets none.
double CurveLimit(Curve curve, double seconds);

// Whether the voltage stays on the tolerated side of the curve for the
// event's whole duration: at or above a lower curve, at or below the
// upper one, at every time from the beginning to `duration`. The profile
// holds each step's voltage until the next step.
bool WithinCurve(Curve curve, const std::vector<ProfileStep>& profile,
                 double duration);

// A rectangular event: `percent` for `duration` seconds.
bool WithinCurve(Curve curve, double percent, double duration);

}  // namespace analysis
}  // namespace corvalt

#endif  // CORVALT_ANALYSIS_TOLERANCE_CURVES_H_
