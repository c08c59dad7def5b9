// Long series reduced for display by min/max per pixel column: each
// column of samples becomes two points holding its smallest and its
// largest value in the order they occur, so no peak is lost however far
// a waveform is reduced. Several series on one time base are reduced by
// the same columns and keep sharing it.
#ifndef CORVALT_TOOL_REPORT_MINMAX_REDUCE_H_
#define CORVALT_TOOL_REPORT_MINMAX_REDUCE_H_

#include <vector>

namespace corvalt {
namespace tool {
namespace report {

struct Reduced {
  std::vector<double> x;
  std::vector<std::vector<double>> y;  // one per input series
};

// x and every series in ys have the same length. With at most 2 * columns
// samples the input comes back whole. Otherwise the samples are cut into
// `columns` runs of consecutive samples; each run gives two points, at the
// times of its first and its last sample, whose values are the run's
// extremes of each series, the earlier extreme first. NaN marks no value
// and stays NaN when a run holds nothing else.
Reduced ReduceMinMax(const std::vector<double>& x,
                     const std::vector<const std::vector<double>*>& ys,
                     int columns);

// The same for series broken at gaps: rows where every series is NaN are
// breaks and stay as they are, and the runs between them share the
// columns by their length (each at least one), so that no reduction joins
// the two sides of a gap.
Reduced ReduceBetweenBreaks(const std::vector<double>& x,
                            const std::vector<const std::vector<double>*>& ys,
                            int columns);

}  // namespace report
}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_REPORT_MINMAX_REDUCE_H_
