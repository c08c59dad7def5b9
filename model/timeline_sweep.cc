// A k-way merge over the held observations, each sorted once on arrival:
// the heap orders them by their next cell's time, column and rank, so
// that the cells of a row come out in column order and the first of a
// repeat is the lowest rank's.
#include "model/timeline_sweep.h"

#include <algorithm>
#include <utility>

namespace corvalt {
namespace model {

struct TimelineSweep::Source {
  std::vector<Timeline::Cell> cells;
  size_t next = 0;
  uint64_t rank = 0;
  const Timeline::Cell& Next() const { return cells[next]; }
};

TimelineSweep::TimelineSweep(RowSink row) : row_(std::move(row)) {}

TimelineSweep::~TimelineSweep() = default;

bool TimelineSweep::After(const SourcePtr& a, const SourcePtr& b) {
  const Timeline::Cell& x = a->Next();
  const Timeline::Cell& y = b->Next();
  if (x.time != y.time) return x.time > y.time;
  if (x.column != y.column) return x.column > y.column;
  return a->rank > b->rank;
}

void TimelineSweep::Add(std::vector<Timeline::Cell> cells, uint64_t rank,
                        int64_t first) {
  repeated_ += Timeline::SortAndThin(&cells);
  if (cells.empty()) return;
  WriteBefore(std::min(first, cells.front().time));
  if (written_ && cells.front().time <= lastWritten_) {
    auto kept = std::upper_bound(
        cells.begin(), cells.end(), lastWritten_,
        [](int64_t time, const Timeline::Cell& c) { return time < c.time; });
    late_ += size_t(kept - cells.begin());
    cells.erase(cells.begin(), kept);
    if (cells.empty()) return;
  }
  SourcePtr source(new Source);
  source->cells = std::move(cells);
  source->rank = rank;
  heap_.push_back(std::move(source));
  std::push_heap(heap_.begin(), heap_.end(), After);
  mostHeld_ = std::max(mostHeld_, heap_.size());
}

void TimelineSweep::Finish() {
  while (!heap_.empty()) WriteRow();
}

void TimelineSweep::WriteBefore(int64_t limit) {
  while (!heap_.empty() && heap_.front()->Next().time < limit) WriteRow();
}

void TimelineSweep::WriteRow() {
  const int64_t time = heap_.front()->Next().time;
  cells_.clear();
  while (!heap_.empty() && heap_.front()->Next().time == time) {
    std::pop_heap(heap_.begin(), heap_.end(), After);
    Source& source = *heap_.back();
    const Timeline::Cell& cell = source.Next();
    if (!cells_.empty() && cells_.back().column == cell.column) {
      ++repeated_;
    } else {
      cells_.push_back(cell);
    }
    if (++source.next == source.cells.size()) {
      heap_.pop_back();
    } else {
      std::push_heap(heap_.begin(), heap_.end(), After);
    }
  }
  written_ = true;
  lastWritten_ = time;
  row_(time, cells_);
}

}  // namespace model
}  // namespace corvalt
