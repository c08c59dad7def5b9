// One timeline of many series: every value placed at its absolute time,
// one row per time, a column per name. A value whose column already holds
// one at that time is left out (the first placed stays), and gaps stay
// empty. Times are nanoseconds after day 0 of the stored day count, so
// that the front ends choose the epoch and no two times that differ in
// the recording meet in one row.
#ifndef CORVALT_MODEL_TIMELINE_H_
#define CORVALT_MODEL_TIMELINE_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/timestamp.h"

namespace corvalt {
namespace model {

constexpr int64_t kNanosPerSecond = 1000000000;
constexpr int64_t kNanosPerDay = 86400 * kNanosPerSecond;

// start plus seconds, or fractional days, as nanoseconds after day 0;
// false when the time is not a number or lies beyond what 64 bits of
// nanoseconds hold (about 292 years either way).
bool NanosAfterStart(const TIMESTAMPPQDIF& start, double seconds,
                     int64_t* nanos);
bool NanosOfDays(double days, int64_t* nanos);

class Timeline {
 public:
  // kCounted keeps no cells, only the columns, the counts and the span of
  // the times placed: what a first look at an observation needs.
  enum class Cells { kKept, kCounted };
  explicit Timeline(Cells cells = Cells::kKept)
      : keep_(cells == Cells::kKept) {}

  // The column of that name, added after the others the first time.
  int Column(const std::string& name);
  // The column of that name; -1 when there is none.
  int FindColumn(const std::string& name) const;
  const std::vector<std::string>& Columns() const { return columns_; }

  // Places values[k] at times[k] for every k the two share, times in
  // seconds after start or, with `days`, in fractional days.
  void AddSeconds(int column, const TIMESTAMPPQDIF& start, const double* times,
                  size_t timeCount, const double* values, size_t valueCount);
  void AddDays(int column, const double* times, size_t timeCount,
               const double* values, size_t valueCount);

  // Takes what `later` placed after what was placed here, as if it had
  // been placed here in its order (its columns by name). Before Finish.
  void Append(Timeline&& later);
  // Sorts the cells by time and column and drops the repeats; call once,
  // after every Add.
  void Finish();

  struct Cell {
    int64_t time;
    int32_t column;
    double value;
  };
  // Sorts cells by time, then column, and drops every cell whose time and
  // column an earlier one of them holds; returns how many it dropped.
  static size_t SortAndThin(std::vector<Cell>* cells);
  // Before Finish: hands over the cells in the order they were placed;
  // the columns and counts stay.
  std::vector<Cell> TakeCells();
  // After Finish, by time, then column: a row is a run of equal times.
  const std::vector<Cell>& Cells() const { return cells_; }
  // The number of distinct times (rows), after Finish.
  size_t RowCount() const { return rows_; }

  // The values placed (before Finish, repeats included) and the earliest
  // time among them; the time is meaningless when none was placed.
  size_t Placed() const { return placed_; }
  int64_t FirstTime() const { return first_; }

  // Values without a time: beyond their time series' length, or at a time
  // that is not a number or out of range.
  size_t Unplaced() const { return unplaced_; }
  // Values left out because their column already had one at that time.
  size_t Repeated() const { return repeated_; }

 private:
  template <typename ToNanos>
  void Add(int column, const double* times, size_t timeCount,
           const double* values, size_t valueCount, ToNanos toNanos);

  std::vector<std::string> columns_;
  std::map<std::string, int> columnIndex_;
  bool keep_ = true;
  std::vector<Cell> cells_;
  size_t placed_ = 0;
  int64_t first_ = 0;
  size_t rows_ = 0;
  size_t unplaced_ = 0;
  size_t repeated_ = 0;
};

}  // namespace model
}  // namespace corvalt

#endif  // CORVALT_MODEL_TIMELINE_H_
