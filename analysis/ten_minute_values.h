// A stored series of interval values brought to the ten-minute means
// that power-quality limits are stated in: shorter intervals are
// aggregated into the ten-minute intervals of the clock they fall in,
// ten-minute values are taken as they are, longer ones are refused.
#ifndef CORVALT_ANALYSIS_TEN_MINUTE_VALUES_H_
#define CORVALT_ANALYSIS_TEN_MINUTE_VALUES_H_

#include <vector>

namespace corvalt {
namespace analysis {

constexpr double kTenMinutes = 600.0;

struct TimedValue {
  double days = 0.0;  // the interval's start, in fractional days
  double value = 0.0;
};

enum class Aggregation {
  kRms,   // the root of the mean of the squares, as for voltages
  kMean,  // the arithmetic mean, as for frequency
};

// The series' interval in seconds: the most common step between
// consecutive times (0 with fewer than two values).
double IntervalSeconds(const std::vector<TimedValue>& values);

// Ten-minute values of a series whose interval is at most ten minutes;
// empty for a longer interval. Values that are not finite are left out.
std::vector<TimedValue> TenMinuteValues(const std::vector<TimedValue>& values,
                                        Aggregation aggregation);

}  // namespace analysis
}  // namespace corvalt

#endif  // CORVALT_ANALYSIS_TEN_MINUTE_VALUES_H_
