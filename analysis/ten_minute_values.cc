// Steps are compared in whole milliseconds so that times computed from
// fractional days compare equal.
#include "analysis/ten_minute_values.h"

#include <cmath>
#include <map>

namespace corvalt {
namespace analysis {
namespace {

// An interval within a second of ten minutes is a ten-minute interval.
constexpr double kTolerance = 1.0;

int64_t Milliseconds(double seconds) { return std::llround(seconds * 1000.0); }

}  // namespace

double IntervalSeconds(const std::vector<TimedValue>& values) {
  std::map<int64_t, int> steps;
  for (size_t i = 1; i < values.size(); ++i) {
    const double step = (values[i].days - values[i - 1].days) * 86400.0;
    if (step > 0.0 && std::isfinite(step)) ++steps[Milliseconds(step)];
  }
  int64_t best = 0;
  int count = 0;
  for (const auto& [step, n] : steps) {
    if (n > count) {
      best = step;
      count = n;
    }
  }
  return double(best) / 1000.0;
}

std::vector<TimedValue> TenMinuteValues(const std::vector<TimedValue>& values,
                                        Aggregation aggregation) {
  std::vector<TimedValue> out;
  const double interval = IntervalSeconds(values);
  if (interval > kTenMinutes + kTolerance) return out;
  if (interval >= kTenMinutes - kTolerance) {
    for (const TimedValue& v : values) {
      if (std::isfinite(v.value) && std::isfinite(v.days)) out.push_back(v);
    }
    return out;
  }
  // Each value counts in the clock's ten-minute interval that holds its
  // start.
  struct Sum {
    double total = 0.0;
    int count = 0;
  };
  std::map<int64_t, Sum> sums;
  for (const TimedValue& v : values) {
    if (!std::isfinite(v.value) || !std::isfinite(v.days)) continue;
    const double seconds = v.days * 86400.0;
    if (std::fabs(seconds) > 1e15) continue;
    const int64_t slot = int64_t(std::floor((seconds + 1e-6) / kTenMinutes));
    Sum& sum = sums[slot];
    sum.total += aggregation == Aggregation::kRms ? v.value * v.value : v.value;
    ++sum.count;
  }
  for (const auto& [slot, sum] : sums) {
    const double mean = sum.total / sum.count;
    out.push_back({double(slot) * kTenMinutes / 86400.0,
                   aggregation == Aggregation::kRms ? std::sqrt(mean) : mean});
  }
  return out;
}

}  // namespace analysis
}  // namespace corvalt
