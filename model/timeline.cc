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

int Timeline::FindColumn(const std::string& name) const {
  auto it = columnIndex_.find(name);
  return it == columnIndex_.end() ? -1 : it->second;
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
    if (placed_ == 0 || time < first_) first_ = time;
    ++placed_;
    if (keep_) cells_.push_back({time, int32_t(column), values[k]});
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

void Timeline::Append(Timeline&& later) {
  std::vector<int32_t> columns;
  columns.reserve(later.columns_.size());
  for (const std::string& name : later.columns_) {
    columns.push_back(int32_t(Column(name)));
  }
  // No reserve of the exact sum: appending many timelines would copy the
  // cells once per append.
  for (Cell cell : later.cells_) {
    cell.column = columns[size_t(cell.column)];
    cells_.push_back(cell);
  }
  unplaced_ += later.unplaced_;
  if (later.placed_ > 0 && (placed_ == 0 || later.first_ < first_)) {
    first_ = later.first_;
  }
  placed_ += later.placed_;
  later = Timeline{};
}

size_t Timeline::SortAndThin(std::vector<Cell>* cells) {
  std::stable_sort(cells->begin(), cells->end(),
                   [](const Cell& a, const Cell& b) {
                     if (a.time != b.time) return a.time < b.time;
                     return a.column < b.column;
                   });
  size_t kept = 0;
  for (size_t i = 0; i < cells->size(); ++i) {
    const Cell& cell = (*cells)[i];
    if (kept > 0 && (*cells)[kept - 1].time == cell.time &&
        (*cells)[kept - 1].column == cell.column) {
      continue;
    }
    (*cells)[kept++] = cell;
  }
  const size_t dropped = cells->size() - kept;
  cells->resize(kept);
  return dropped;
}

std::vector<Timeline::Cell> Timeline::TakeCells() {
  std::vector<Cell> taken;
  taken.swap(cells_);
  return taken;
}

void Timeline::Finish() {
  repeated_ += SortAndThin(&cells_);
  rows_ = 0;
  for (size_t i = 0; i < cells_.size(); ++i) {
    if (i == 0 || cells_[i - 1].time != cells_[i].time) ++rows_;
  }
}

}  // namespace model
}  // namespace corvalt
