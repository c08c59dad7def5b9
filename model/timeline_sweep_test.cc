// The sweep against the sorting timeline it streams: the same rows,
// values and repeats for observations that follow one another, overlap,
// nest, share times and columns or repeat times within themselves, and it
// holds only the observations whose spans meet.
#include "model/timeline_sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace corvalt {
namespace model {
namespace {

// One observation: its cells as placed, times in whole seconds.
struct Piece {
  std::vector<int64_t> seconds;
  std::vector<int> columns;
};

struct Row {
  int64_t time;
  std::vector<Timeline::Cell> cells;
  bool operator==(const Row& o) const {
    if (time != o.time || cells.size() != o.cells.size()) return false;
    for (size_t i = 0; i < cells.size(); ++i) {
      if (cells[i].time != o.cells[i].time ||
          cells[i].column != o.cells[i].column ||
          cells[i].value != o.cells[i].value) {
        return false;
      }
    }
    return true;
  }
};

// Each cell's value tells the observation and place it came from.
void Place(const Piece& piece, size_t rank, Timeline* timeline) {
  for (size_t k = 0; k < piece.seconds.size(); ++k) {
    const double t = double(piece.seconds[k]);
    const double v = double(rank) * 1000.0 + double(k);
    timeline->AddSeconds(piece.columns[k], TIMESTAMPPQDIF{0, 0.0}, &t, 1, &v,
                         1);
  }
}

void PrepareColumns(Timeline* timeline, int columns) {
  for (int c = 0; c < columns; ++c) timeline->Column("c" + std::to_string(c));
}

// The sorting timeline given every piece in turn.
std::vector<Row> Sorted(const std::vector<Piece>& pieces, int columns,
                        size_t* repeated) {
  Timeline timeline;
  PrepareColumns(&timeline, columns);
  for (size_t r = 0; r < pieces.size(); ++r) Place(pieces[r], r, &timeline);
  timeline.Finish();
  std::vector<Row> rows;
  for (const Timeline::Cell& cell : timeline.Cells()) {
    if (rows.empty() || rows.back().time != cell.time) {
      rows.push_back(Row{cell.time, {}});
    }
    rows.back().cells.push_back(cell);
  }
  *repeated = timeline.Repeated();
  return rows;
}

struct Swept {
  std::vector<Row> rows;
  size_t repeated = 0;
  size_t late = 0;
  size_t mostHeld = 0;
};

// The sweep given the pieces in order of their first time, then rank.
Swept Sweep(const std::vector<Piece>& pieces, int columns) {
  Swept swept;
  TimelineSweep sweep(
      [&](int64_t time, const std::vector<Timeline::Cell>& cells) {
        swept.rows.push_back(Row{time, cells});
      });
  std::vector<size_t> order(pieces.size());
  std::vector<int64_t> first(pieces.size());
  for (size_t r = 0; r < pieces.size(); ++r) {
    order[r] = r;
    first[r] =
        *std::min_element(pieces[r].seconds.begin(), pieces[r].seconds.end());
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return first[a] < first[b]; });
  for (size_t r : order) {
    Timeline one;
    PrepareColumns(&one, columns);
    Place(pieces[r], r, &one);
    sweep.Add(one.TakeCells(), r, first[r] * kNanosPerSecond);
  }
  sweep.Finish();
  swept.repeated = sweep.Repeated();
  swept.late = sweep.Late();
  swept.mostHeld = sweep.MostHeld();
  return swept;
}

// A piece of `count` cells from `start`, every `step` seconds, over the
// columns in turn.
Piece Run(int64_t start, int count, int64_t step, int columns) {
  Piece piece;
  for (int k = 0; k < count; ++k) {
    piece.seconds.push_back(start + k * step);
    piece.columns.push_back(k % columns);
  }
  return piece;
}

struct Case {
  const char* name;
  std::vector<Piece> pieces;
  int columns;
  size_t mostHeld;  // 0: not checked
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  cases.push_back({"one after another",
                   {Run(0, 10, 1, 1), Run(10, 10, 1, 1), Run(20, 10, 1, 1)},
                   1,
                   1});
  cases.push_back({"given backwards",
                   {Run(20, 10, 1, 1), Run(10, 10, 1, 1), Run(0, 10, 1, 1)},
                   1,
                   1});
  cases.push_back({"overlapping by half",
                   {Run(0, 20, 1, 2), Run(10, 20, 1, 2), Run(20, 20, 1, 2)},
                   2,
                   2});
  cases.push_back({"nested", {Run(0, 100, 1, 3), Run(40, 5, 2, 3)}, 3, 2});
  cases.push_back({"the same times twice (repeats across)",
                   {Run(0, 12, 1, 2), Run(0, 12, 1, 2), Run(6, 12, 1, 2)},
                   2,
                   3});
  cases.push_back(
      {"interleaved times", {Run(0, 10, 2, 1), Run(1, 10, 2, 1)}, 1, 2});
  cases.push_back(
      {"shared end time", {Run(0, 5, 1, 1), Run(4, 5, 1, 1)}, 1, 2});
  Piece repeats;
  repeats.seconds = {5, 3, 5, 3, 9, 1, 1};
  repeats.columns = {0, 0, 0, 1, 1, 0, 0};
  cases.push_back(
      {"repeats and disorder within one", {repeats, repeats}, 2, 0});
  // Pieces of random spans, times and columns.
  std::mt19937 random(28);
  for (int round = 0; round < 20; ++round) {
    Case c{"random", {}, 1 + int(random() % 4), 0};
    const int pieces = 1 + int(random() % 12);
    for (int p = 0; p < pieces; ++p) {
      Piece piece;
      const int64_t base = int64_t(random() % 200);
      const int count = 1 + int(random() % 30);
      for (int k = 0; k < count; ++k) {
        piece.seconds.push_back(base + int64_t(random() % 40));
        piece.columns.push_back(int(random() % unsigned(c.columns)));
      }
      c.pieces.push_back(piece);
    }
    cases.push_back(c);
  }
  return cases;
}

TEST(TimelineSweep, WritesTheRowsOfTheSortedTimeline) {
  for (const Case& c : Cases()) {
    size_t repeated = 0;
    const std::vector<Row> sorted = Sorted(c.pieces, c.columns, &repeated);
    const Swept swept = Sweep(c.pieces, c.columns);
    ASSERT_EQ(swept.rows.size(), sorted.size()) << c.name;
    for (size_t r = 0; r < sorted.size(); ++r) {
      ASSERT_TRUE(swept.rows[r] == sorted[r]) << c.name << ": row " << r;
    }
    EXPECT_EQ(swept.repeated, repeated) << c.name;
    EXPECT_EQ(swept.late, 0u) << c.name;
    if (c.mostHeld != 0) {
      EXPECT_EQ(swept.mostHeld, c.mostHeld) << c.name;
    }
  }
}

TEST(TimelineSweep, LeavesOutWhatComesAfterItsRowWasWritten) {
  std::vector<int64_t> times;
  TimelineSweep sweep([&](int64_t time, const std::vector<Timeline::Cell>&) {
    times.push_back(time);
  });
  sweep.Add({{10, 0, 1.0}, {20, 0, 2.0}}, 0, 10);
  // Given for 15 but first at 30: the rows before 15 only are written,
  // so that 12 and 16, given next, still have their rows.
  sweep.Add({{30, 0, 3.0}}, 1, 15);
  sweep.Add({{12, 0, 6.0}, {16, 0, 7.0}}, 2, 16);
  sweep.Add({{30, 0, 8.0}}, 3, 30);                // writes 12 to 20
  sweep.Add({{20, 0, 4.0}, {25, 0, 5.0}}, 4, 20);  // 20 comes late
  sweep.Finish();
  EXPECT_EQ(times, (std::vector<int64_t>{10, 12, 16, 20, 25, 30}));
  EXPECT_EQ(sweep.Late(), 1u);
  EXPECT_EQ(sweep.Repeated(), 1u);  // 8 at 30, after 3
  EXPECT_EQ(sweep.Held(), 0u);
}

}  // namespace
}  // namespace model
}  // namespace corvalt
