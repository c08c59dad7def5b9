// Gaps in trends, found from the recording interval.
#include "tool/report/trend_gaps.h"

#include <algorithm>
#include <limits>

namespace corvalt {
namespace tool {
namespace report {

// Finds gaps by comparing steps between times with the typical step. BreakAtGaps calls GapStarts,
// which falls back on RecordingInterval when it is given no interval. A median is used so that a
// few long gaps do not shift it: steps of 600, 600, 600, 10800 and 600 give 600, where their mean
// would be 2640. With an even number of steps the upper of the two middle ones is taken.
double RecordingInterval(const std::vector<double>& times) {
  std::vector<double> steps;
  for (size_t i = 1; i < times.size(); ++i) {
    const double step = times[i] - times[i - 1];
    if (step > 0) steps.push_back(step);
  }
  if (steps.empty()) return 0.0;
  const size_t middle = steps.size() / 2;
  std::nth_element(steps.begin(), steps.begin() + middle, steps.end());
  return steps[middle];
}

std::vector<size_t> GapStarts(const std::vector<double>& times,
                              double interval) {
  std::vector<size_t> starts;
  if (interval <= 0) interval = RecordingInterval(times);
  // Without a positive interval the threshold would be 0 and any step forward would count as a
  // gap.
  if (interval <= 0) return starts;
  for (size_t i = 1; i < times.size(); ++i) {
    if (times[i] - times[i - 1] > kGapIntervals * interval) starts.push_back(i);
  }
  return starts;
}

// Each series must point to at least as many values as there are times. The output series stay as
// long as the output times, since a gap adds one entry to all of them.
Broken BreakAtGaps(const std::vector<double>& times,
                   const std::vector<const std::vector<double>*>& series,
                   double interval) {
  const std::vector<size_t> gaps = GapStarts(times, interval);
  Broken broken;
  broken.times.reserve(times.size() + gaps.size());
  broken.series.resize(series.size());
  size_t next = 0;
  for (size_t i = 0; i < times.size(); ++i) {
    // Gap positions ascend, so one cursor is enough. They start at 1, which keeps times[i - 1] in
    // range.
    if (next < gaps.size() && gaps[next] == i) {
      broken.times.push_back((times[i - 1] + times[i]) / 2);
      for (std::vector<double>& s : broken.series) {
        s.push_back(std::numeric_limits<double>::quiet_NaN());
      }
      ++next;
    }
    broken.times.push_back(times[i]);
    for (size_t s = 0; s < series.size(); ++s) {
      broken.series[s].push_back((*series[s])[i]);
    }
  }
  return broken;
}

}  // namespace report
}  // namespace tool
}  // namespace corvalt
