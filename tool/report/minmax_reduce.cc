// Min/max per column reduction of series for display.
#include "tool/report/minmax_reduce.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace corvalt {
namespace tool {
namespace report {
namespace {

// Writes the run [begin, end) of values as its two extremes, earlier one
// first.
void ReduceRun(const std::vector<double>& values, size_t begin, size_t end,
               std::vector<double>* out) {
  // end stands for "none found yet", as it lies outside the run.
  size_t lowest = end;
  size_t highest = end;
  for (size_t i = begin; i < end; ++i) {
    const double v = values[i];
    // Comparisons with NaN are false, so a NaN taken as the first extreme would never be replaced.
    if (std::isnan(v)) continue;
    // Strict comparison keeps the first of equal values. In the run 5, 1, 9, 3 the lowest is at 1
    // and the highest at 2, giving 1, 9.
    if (lowest == end || v < values[lowest]) lowest = i;
    if (highest == end || v > values[highest]) highest = i;
  }
  if (lowest == end) {
    // Two points are written even for a run without values, so that y stays as long as x.
    const double none = std::numeric_limits<double>::quiet_NaN();
    out->push_back(none);
    out->push_back(none);
    return;
  }
  const bool lowFirst = lowest <= highest;
  out->push_back(values[lowFirst ? lowest : highest]);
  out->push_back(values[lowFirst ? highest : lowest]);
}

}  // namespace

Reduced ReduceMinMax(const std::vector<double>& x,
                     const std::vector<const std::vector<double>*>& ys,
                     int columns) {
  Reduced reduced;
  const size_t n = x.size();
  // columns < 1 is tested first because a negative number cast to size_t would be huge.
  if (columns < 1 || n <= 2 * size_t(columns)) {
    reduced.x = x;
    for (const std::vector<double>* y : ys) reduced.y.push_back(*y);
    return reduced;
  }
  reduced.y.resize(ys.size());
  reduced.x.reserve(2 * size_t(columns));
  for (std::vector<double>& y : reduced.y) y.reserve(2 * size_t(columns));
  for (size_t c = 0; c < size_t(columns); ++c) {
    // Neighbouring runs share their bound, so no sample is skipped or counted twice: 1000 samples
    // in 300 columns start with 0-3, 3-6, 6-10. As n exceeds 2 * columns, a run has at least two
    // samples.
    const size_t begin = c * n / size_t(columns);
    const size_t end = (c + 1) * n / size_t(columns);
    reduced.x.push_back(x[begin]);
    reduced.x.push_back(x[end - 1]);
    for (size_t s = 0; s < ys.size(); ++s) {
      ReduceRun(*ys[s], begin, end, &reduced.y[s]);
    }
  }
  return reduced;
}

namespace {

bool IsBreak(const std::vector<const std::vector<double>*>& ys, size_t i) {
  // Without series the loop would find no value and call every row a break.
  if (ys.empty()) return false;
  for (const std::vector<double>* y : ys) {
    if (!std::isnan((*y)[i])) return false;
  }
  return true;
}

void Append(Reduced&& part, Reduced* out) {
  // out->y must already have an entry for each series of part.
  out->x.insert(out->x.end(), part.x.begin(), part.x.end());
  for (size_t s = 0; s < part.y.size(); ++s) {
    out->y[s].insert(out->y[s].end(), part.y[s].begin(), part.y[s].end());
  }
}

}  // namespace

Reduced ReduceBetweenBreaks(const std::vector<double>& x,
                            const std::vector<const std::vector<double>*>& ys,
                            int columns) {
  const size_t n = x.size();
  // Zero columns makes ReduceMinMax return the input whole.
  if (columns < 1 || n <= 2 * size_t(columns)) return ReduceMinMax(x, ys, 0);
  Reduced out;
  out.y.resize(ys.size());
  size_t begin = 0;
  while (begin < n) {
    size_t end = begin;
    while (end < n && !IsBreak(ys, end)) ++end;
    if (end > begin) {
      const std::vector<double> segmentX(x.begin() + begin, x.begin() + end);
      std::vector<std::vector<double>> segment(ys.size());
      std::vector<const std::vector<double>*> pointers;
      for (size_t s = 0; s < ys.size(); ++s) {
        segment[s].assign(ys[s]->begin() + begin, ys[s]->begin() + end);
        // segment got its full size above, so these addresses stay valid while it is filled.
        pointers.push_back(&segment[s]);
      }
      // 1500 of 3001 samples with 100 columns get 49 columns, so 98 points. The minimum of one
      // keeps short runs visible, though many of them can raise the total above 2 * columns.
      const int share =
          std::max(1, int(double(columns) * double(end - begin) / double(n)));
      Append(ReduceMinMax(segmentX, pointers, share), &out);
    }
    if (end < n) {  // the break row itself
      out.x.push_back(x[end]);
      for (size_t s = 0; s < ys.size(); ++s) out.y[s].push_back((*ys[s])[end]);
    }
    // Steps over the break row; at the end of the data begin becomes n + 1 and the loop stops.
    begin = end + 1;
  }
  return out;
}

}  // namespace report
}  // namespace tool
}  // namespace corvalt
