// Where a trend has no values: a step between two recorded intervals
// longer than 1.5 times the recording interval is a gap, and a plot must
// draw it as one rather than join its ends with a straight line.
#ifndef CORVALT_TOOL_REPORT_TREND_GAPS_H_
#define CORVALT_TOOL_REPORT_TREND_GAPS_H_

#include <cstddef>
#include <vector>

namespace corvalt {
namespace tool {
namespace report {

// The recording interval of ascending times: the median of the positive
// steps between them; 0 when there is none.
double RecordingInterval(const std::vector<double>& times);

// A step longer than this many recording intervals is a gap.
constexpr double kGapIntervals = 1.5;

// Positions i of times where the step from times[i - 1] to times[i] is
// longer than 1.5 recording intervals, ascending. interval: the recording
// interval; 0 takes RecordingInterval(times).
std::vector<size_t> GapStarts(const std::vector<double>& times,
                              double interval = 0.0);

// The times and each series with a NaN value (no value) inserted at the
// middle of every gap, which a line plot draws as a break.
struct Broken {
  std::vector<double> times;
  std::vector<std::vector<double>> series;
};
Broken BreakAtGaps(const std::vector<double>& times,
                   const std::vector<const std::vector<double>*>& series,
                   double interval = 0.0);

}  // namespace report
}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_REPORT_TREND_GAPS_H_
