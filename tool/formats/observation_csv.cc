// Columns planned once, then written row by row.
#include "tool/formats/observation_csv.h"

#include <algorithm>
#include <cstdint>

#include "tags/tag_ids.h"
#include "tool/formats/csv_writer.h"
#include "tool/number_format.h"
#include "tool/views/progress.h"
#include "tool/views/series_labels.h"

namespace corvalt {
namespace tool {
namespace {

// One column of the CSV: stored numbers, or absolute times computed from a
// time series.
struct Column {
  enum class Kind { kNumber, kSecondsAsTime, kDaysAsTime };
  std::string header;
  const ValueArray* values;
  Kind kind;
};

std::vector<Column> PlanColumns(const std::vector<ChannelData>& channels,
                                const ObservationView& view) {
  std::vector<Column> columns;
  const ValueArray* timeBase = nullptr;
  for (const ChannelData& data : channels) {
    // The channel's first time series becomes the time column, unless it
    // repeats the time column already written (channels that share one).
    const SeriesView* time = TimeSeries(data);
    if (time != nullptr && (timeBase == nullptr || *timeBase != time->values)) {
      timeBase = &time->values;
      columns.push_back(
          {ColumnHeader(data, *time), timeBase, Column::Kind::kNumber});
      const std::string iso = data.label + " TIME [iso 8601]";
      if (time->units == ID_QU_TIMESTAMP) {
        columns.push_back({iso, timeBase, Column::Kind::kDaysAsTime});
      } else if (view.infoRead) {
        columns.push_back({iso, timeBase, Column::Kind::kSecondsAsTime});
      }
    }
    for (const SeriesView& s : data.series) {
      if (!s.decoded || &s == time) continue;
      columns.push_back(
          {ColumnHeader(data, s), &s.values, Column::Kind::kNumber});
    }
  }
  return columns;
}

// The header of an export without values: a column for each series (for
// each channel without series, the channel), so that whoever reads the
// file still sees what the observation holds.
void WriteHeaderOnly(const std::vector<ChannelData>& channels, CsvWriter& csv) {
  for (const ChannelData& data : channels) {
    if (data.series.empty()) csv.Cell(data.label);
    for (const SeriesView& s : data.series) {
      csv.Cell(ColumnHeader(data, s));
    }
  }
  csv.EndRow();
}

}  // namespace

void WriteObservationCsv(const std::vector<ChannelData>& channels,
                         const ObservationView& view, Epoch epoch,
                         OutputTarget& target) {
  const std::vector<Column> columns = PlanColumns(channels, view);
  CsvWriter csv(target.Stream());
  if (columns.empty()) {
    WriteHeaderOnly(channels, csv);
    return;
  }
  size_t rows = 0;
  for (const Column& column : columns) {
    csv.Cell(column.header);
    rows = std::max(rows, column.values->size());
  }
  csv.EndRow();
  Progress progress("writing rows", int(std::min<size_t>(rows, INT32_MAX)));
  std::string cell;
  for (size_t r = 0; r < rows; ++r) {
    for (const Column& column : columns) {
      if (r >= column.values->size()) {
        csv.Cell("");
        continue;
      }
      const double v = (*column.values)[r];
      switch (column.kind) {
        case Column::Kind::kNumber:
          csv.Number(v);
          break;
        case Column::Kind::kSecondsAsTime:
          csv.Cell(FormatTimestampPlus(view.start, v, epoch));
          break;
        case Column::Kind::kDaysAsTime:
          csv.Cell(FormatFractionalDays(v, epoch));
          break;
      }
    }
    csv.EndRow();
    if (r % 4096 == 0) {
      progress.Update(int(std::min<size_t>(r, INT32_MAX)));
      target.Check();
    }
  }
}

}  // namespace tool
}  // namespace corvalt
