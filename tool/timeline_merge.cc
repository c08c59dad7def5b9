// The survey keeps a few numbers per observation and the column names, so
// the timeline costs the observations held by the sweep and one row of
// text, however many rows it writes.
#include "tool/timeline_merge.h"

#include <algorithm>
#include <utility>

#include "model/column_names.h"
#include "model/observation_timeline.h"
#include "model/timeline_sweep.h"
#include "tool/formats/csv_writer.h"
#include "tool/number_format.h"
#include "tool/tool_error.h"
#include "tool/views/progress.h"
#include "tool/views/series_labels.h"

namespace corvalt {
namespace tool {

namespace {

// Places the channel's value series; false when the observation has no
// start time, so that nothing more of it can be placed.
bool PlaceChannel(const std::string& file, const std::string& where,
                  const ChannelData& data, bool warn,
                  model::ObservationTimeline& placer) {
  for (const SeriesView& s : data.series) {
    // A time series is no value of its own and gets no column.
    if (IsTimeSeries(s)) continue;
    switch (placer.Place(s.channel, s.index, ColumnHeader(data, s))) {
      case model::Placement::kPlaced:
      case model::Placement::kNoValues:
        break;
      case model::Placement::kNotDecoded:
        // A series that does not decode costs itself alone; the loop goes on with the next one.
        if (!warn) break;
        PrintWarning(file, "channel " + std::to_string(s.channel) + " series " +
                               std::to_string(s.index) +
                               " does not decode; left out");
        break;
      case model::Placement::kNoTimeSeries:
        if (warn) {
          PrintWarning(file, where + " " + data.label +
                                 ": no time series; left out of the timeline");
        }
        // True, although nothing more of this channel is placed: the observation's other channels
        // may still have times.
        return true;
      case model::Placement::kNoStartTime:
        if (warn) {
          PrintWarning(file,
                       where + ": no start time; left out of the timeline");
        }
        return false;
    }
  }
  return true;
}

// Quiet when the count is zero. The file name is left empty because these counts run over all
// files; `what` starts with its own space.
void WarnOfLoss(size_t count, const std::string& what) {
  if (count > 0) PrintWarning(std::string(), std::to_string(count) + what);
}

// The cells of `one`, its columns numbered as `merged`'s; those of a
// column `merged` lacks are counted as unknown and left out.
std::vector<model::Timeline::Cell> CellsIn(const model::Timeline& merged,
                                           model::Timeline* one,
                                           size_t* unknown) {
  // Indexed by the column number in `one`, it gives the number in `merged`, negative where that
  // has none. With merged columns A, B, C and own columns C, X it holds 2 and a negative number.
  std::vector<int32_t> columnOf;
  for (const std::string& name : one->Columns()) {
    columnOf.push_back(int32_t(merged.FindColumn(name)));
  }
  std::vector<model::Timeline::Cell> cells = one->TakeCells();
  size_t kept = 0;
  // Packs the kept cells to the front of the same vector. `kept` cannot pass the reading position,
  // so no unread cell is overwritten.
  for (model::Timeline::Cell cell : cells) {
    cell.column = columnOf[size_t(cell.column)];
    if (cell.column < 0) continue;
    cells[kept++] = cell;
  }
  *unknown += cells.size() - kept;
  cells.resize(kept);
  return cells;
}

}  // namespace

void PlaceOnTimeline(const std::string& file, int number,
                     ObservationReader* obs,
                     const std::vector<ChannelData>& channels, bool warn,
                     model::Timeline* into) {
  model::ObservationTimeline placer(*obs, *into);
  const std::string where = "observation " + std::to_string(number);
  for (const ChannelData& data : channels) {
    if (!PlaceChannel(file, where, data, warn, placer)) return;
  }
}

void TimelineSurvey::Add(const std::string& file, int number,
                         ObservationReader* obs,
                         const std::vector<ChannelData>& channels) {
  // A fresh timeline for this observation, so that its first time and its counts are its own.
  model::Timeline one(model::Timeline::Cells::kCounted);
  PlaceOnTimeline(file, number, obs, channels, true, &one);
  for (const std::string& name : one.Columns()) columns_.Column(name);
  unplaced_ += one.Unplaced();
  // An observation without a placed value gets no span, and so is not placed again in the second
  // reading.
  if (one.Placed() > 0) spans_.push_back(Span{number, one.FirstTime()});
}

void Timeline::Append(TimelineSurvey&& file) {
  for (const std::string& name : file.columns_.Columns()) {
    columns_.Column(name);
  }
  for (const TimelineSurvey::Span& span : file.spans_) {
    // files_ is still the number of the file being taken, counting from 0; it goes up after the
    // loop. Surveys must therefore be appended in the order by which the Replace callback numbers
    // its files.
    spans_.push_back(Span{files_, span.observation, span.first});
  }
  ++files_;
  unplaced_ += file.unplaced_;
  file = TimelineSurvey{};
}

void Timeline::WriteCsv(Epoch epoch, OutputTarget& target,
                        const Replace& place) {
  WarnOfLoss(unplaced_,
             " values have no time that the timeline can hold; left out");
  CsvWriter csv(target.Stream());
  csv.Cell("time [iso 8601]");
  for (const std::string& column : columns_.Columns()) csv.Cell(column);
  csv.EndRow();
  const size_t width = columns_.Columns().size();
  std::string text;
  size_t rows = 0;
  // The callback keeps references to the writer, the text buffer and the row count, so these must
  // live until the sweep has finished.
  model::TimelineSweep sweep(
      [&](int64_t time, const std::vector<model::Timeline::Cell>& cells) {
        csv.Cell(FormatNanos(time, epoch));
        size_t next = 0;
        for (size_t column = 0; column < width; ++column) {
          text.clear();
          // Walks columns and cells together, which needs the cells in column order. With width 4
          // and cells in columns 1 and 3, columns 0 and 2 are written empty.
          if (next < cells.size() && size_t(cells[next].column) == column) {
            AppendDouble(text, cells[next].value);
            ++next;
          }
          csv.Cell(text);
        }
        csv.EndRow();
        if (++rows % 4096 == 0) target.Check();
      });
  // The sweep takes observations by first time, in the order placed
  // among those of one time.
  std::vector<size_t> order(spans_.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
    return spans_[a].first < spans_[b].first;
  });
  Progress progress("writing the timeline",
                    int(std::min<size_t>(order.size(), INT32_MAX)));
  // Counts the observations each file still has to place. They are taken by time and not by
  // number, so the last one is known by its count reaching zero: if observation 1 of a file starts
  // before observation 0, then 0 is the last and the file stays open until it is placed.
  std::vector<size_t> left(files_);
  for (const Span& span : spans_) ++left[span.file];
  size_t unknown = 0;
  for (size_t k = 0; k < order.size(); ++k) {
    const Span& span = spans_[order[k]];
    model::Timeline one;
    place(span.file, span.observation, --left[span.file] == 0, &one);
    // order[k] hands on the observation's position in the surveyed order, which the sorting would
    // otherwise lose.
    sweep.Add(CellsIn(columns_, &one, &unknown), order[k], span.first);
    progress.Update(int(std::min<size_t>(k + 1, INT32_MAX)));
  }
  // Has to come before the two loss counts are read, as rows still held are written here.
  sweep.Finish();
  WarnOfLoss(sweep.Repeated(),
             " values fall on a time their column already holds; the first "
             "is kept");
  // Only a file changed while it was read places otherwise the second time.
  WarnOfLoss(sweep.Late() + unknown,
             " values were not where the first reading of their file put "
             "them; left out");
}

}  // namespace tool
}  // namespace corvalt
