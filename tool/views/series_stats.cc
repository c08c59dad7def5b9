// Series statistics for `corvalt show`.
#include "tool/views/series_stats.h"

#include <cmath>

namespace corvalt {
namespace tool {

SeriesStats ComputeStats(const ValueArray& values) {
  SeriesStats stats;
  for (double v : values) {
    if (std::isnan(v)) continue;
    if (!stats.any) {
      stats.any = true;
      stats.minimum = v;
      stats.maximum = v;
    } else {
      if (v < stats.minimum) stats.minimum = v;
      if (v > stats.maximum) stats.maximum = v;
    }
  }
  return stats;
}

}  // namespace tool
}  // namespace corvalt
