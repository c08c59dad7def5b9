// Cells are gathered in the order they are placed, sorted once (stably,
// so the first placed of a repeat stays) and thinned of repeats in place.
#include "model/timeline.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvalt {
namespace model {
namespace {

constexpr double kInt64Limit = 9.2e18;  // just under 2^63

// whole * unit + fraction * unit, each part rounded, exactly where the
// double holds it; false on overflow.
bool Scaled(double value, int64_t unit, int64_t fractionStep, int64_t* out) {
  if (!std::isfinite(value)) return false;
  const double whole = std::floor(value);
  if (std::fabs(whole) * double(unit) > kInt64Limit) return false;
  const double steps = double(unit / fractionStep);
  const int64_t fraction = std::llround((value - whole) * steps) * fractionStep;
  *out = int64_t(whole) * unit + fraction;
  return true;
}

bool Sum(int64_t a, int64_t b, int64_t* out) {
  if ((b > 0 && a > std::numeric_limits<int64_t>::max() - b) ||
      (b < 0 && a < std::numeric_limits<int64_t>::min() - b)) {
    return false;
  }
  *out = a + b;
  return true;
}

}  // namespace

bool NanosAfterStart(const TIMESTAMPPQDIF& start, double seconds,
                     int64_t* nanos) {
  int64_t startNanos, offset;
  if (!Scaled(start.sec, kNanosPerSecond, 1, &startNanos) ||
      !Scaled(seconds, kNanosPerSecond, 1, &offset)) {
    return false;
  }
  // A day count of 32 bits times a day's nanoseconds can pass 2^63.
  if (double(start.day) * double(kNanosPerDay) > kInt64Limit) return false;
  int64_t sum;
  return Sum(int64_t(start.day) * kNanosPerDay, startNanos, &sum) &&
         Sum(sum, offset, nanos);
}

bool NanosOfDays(double days, int64_t* nanos) {
  // A double of days near 45,000 carries about 0.6 us; finer digits are
  // noise of the conversion, so the fraction is rounded to microseconds.
  return Scaled(days, kNanosPerDay, 1000, nanos);
}

int Timeline::Column(const std::string& name) {
  auto it = columnIndex_.find(name);
  if (it != columnIndex_.end()) return it->second;
  const int index = int(columns_.size());
  columns_.push_back(name);
  columnIndex_.emplace(name, index);
  return index;
}

template <typename ToNanos>
void Timeline::Add(int column, const double* times, size_t timeCount,
                   const double* values, size_t valueCount, ToNanos toNanos) {
  const size_t n = std::min(timeCount, valueCount);
  unplaced_ += valueCount - n;
  for (size_t k = 0; k < n; ++k) {
    int64_t time;
    if (!toNanos(times[k], &time)) {
      ++unplaced_;
      continue;
    }
    cells_.push_back({time, int32_t(column), values[k]});
  }
}

void Timeline::AddSeconds(int column, const TIMESTAMPPQDIF& start,
                          const double* times, size_t timeCount,
                          const double* values, size_t valueCount) {
  Add(column, times, timeCount, values, valueCount,
      [&start](double t, int64_t* nanos) {
        return NanosAfterStart(start, t, nanos);
      });
}

void Timeline::AddDays(int column, const double* times, size_t timeCount,
                       const double* values, size_t valueCount) {
  Add(column, times, timeCount, values, valueCount, NanosOfDays);
}

void Timeline::Finish() {
  std::stable_sort(cells_.begin(), cells_.end(),
                   [](const Cell& a, const Cell& b) {
                     if (a.time != b.time) return a.time < b.time;
                     return a.column < b.column;
                   });
  size_t kept = 0;
  rows_ = 0;
  for (size_t i = 0; i < cells_.size(); ++i) {
    if (kept > 0 && cells_[kept - 1].time == cells_[i].time &&
        cells_[kept - 1].column == cells_[i].column) {
      ++repeated_;
      continue;
    }
    if (kept == 0 || cells_[kept - 1].time != cells_[i].time) ++rows_;
    cells_[kept++] = cells_[i];
  }
  cells_.resize(kept);
}

}  // namespace model
}  // namespace corvalt
