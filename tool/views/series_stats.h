// Minimum and maximum of a series, passing over values that are not a
// number.
#ifndef CORVALT_TOOL_SERIES_STATS_H_
#define CORVALT_TOOL_SERIES_STATS_H_

#include <vector>

#include "model/value_array.h"

namespace corvalt {
namespace tool {

using model::ValueArray;

struct SeriesStats {
  bool any = false;  // at least one value is a number
  double minimum = 0.0;
  double maximum = 0.0;
};

SeriesStats ComputeStats(const ValueArray& values);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_SERIES_STATS_H_
