// The rows of a timeline written as they are made, from observations given
// one at a time in order of their first time. A row is written once no
// observation still to come can hold a value at its time, and an
// observation's cells are let go once every row they fall in is written,
// so that what is held at any time is the observations whose span (first
// to last time) covers it: one at a time for observations that follow one
// another. The rows, values and repeats are those that a Timeline given
// the same cells in the observations' order makes.
#ifndef CORVALT_MODEL_TIMELINE_SWEEP_H_
#define CORVALT_MODEL_TIMELINE_SWEEP_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "model/timeline.h"

namespace corvalt {
namespace model {

class TimelineSweep {
 public:
  // Called for every row, in order of time, with the row's cells in order
  // of column.
  using RowSink =
      std::function<void(int64_t time, const std::vector<Timeline::Cell>&)>;

  explicit TimelineSweep(RowSink row);
  ~TimelineSweep();
  TimelineSweep(const TimelineSweep&) = delete;
  TimelineSweep& operator=(const TimelineSweep&) = delete;

  // The cells of one observation as placed, columns numbered as the merged
  // timeline's. `rank` is the observation's place in the merged order: at
  // a time and column that several hold, the lowest rank's value stays.
  // Observations come in order of `first`, their first time (or a time
  // before it), those of one first time by rank; the rows before the
  // earlier of `first` and the cells' first time are written first, and
  // cells at or before a row already written are left out (Late).
  void Add(std::vector<Timeline::Cell> cells, uint64_t rank, int64_t first);
  // Writes the rows still held.
  void Finish();

  // Values left out because their column already had one at that time.
  size_t Repeated() const { return repeated_; }
  // Values left out because they fall at or before a row already written
  // (an observation given after its turn).
  size_t Late() const { return late_; }
  // The observations held now, and the most held at once.
  size_t Held() const { return heap_.size(); }
  size_t MostHeld() const { return mostHeld_; }

 private:
  struct Source;
  using SourcePtr = std::unique_ptr<Source>;
  static bool After(const SourcePtr& a, const SourcePtr& b);
  // Writes every row before `limit`.
  void WriteBefore(int64_t limit);
  // Writes the row of the earliest held cell; the heap is not empty.
  void WriteRow();

  RowSink row_;
  std::vector<SourcePtr> heap_;  // the earliest next cell on top
  std::vector<Timeline::Cell> cells_;
  bool written_ = false;
  int64_t lastWritten_ = 0;
  size_t repeated_ = 0;
  size_t late_ = 0;
  size_t mostHeld_ = 0;
};

}  // namespace model
}  // namespace corvalt

#endif  // CORVALT_MODEL_TIMELINE_SWEEP_H_
