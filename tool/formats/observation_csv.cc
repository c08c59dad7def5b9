// Columns planned once, then written row by row.
#include "tool/formats/observation_csv.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <tuple>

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
  // The first column with the same cells (the same array and kind), this
  // one's own index when none before it; its cell is written once per row
  // and copied here.
  size_t source = 0;
  // The columns from this one on that copy the same source, one after
  // the other.
  size_t run = 1;
};

// Finds each column's source and the runs of columns that copy one: many
// series that share one series show one array.
void LinkSharedColumns(std::vector<Column>& columns) {
  using Cells = std::tuple<const double*, size_t, Column::Kind>;
  std::map<Cells, size_t> sources;
  for (size_t j = 0; j < columns.size(); ++j) {
    const Column& c = columns[j];
    const Cells cells{c.values->data(), c.values->size(), c.kind};
    columns[j].source = sources.emplace(cells, j).first->second;
  }
  for (size_t j = columns.size(); j-- > 0;) {
    const bool joins =
        j + 1 < columns.size() && columns[j + 1].source == columns[j].source;
    columns[j].run = joins ? columns[j + 1].run + 1 : 1;
  }
}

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
  LinkSharedColumns(columns);
  return columns;
}

// One cell of column at row r.
void WriteCell(const Column& column, size_t r, const ObservationView& view,
               Epoch epoch, CsvWriter& csv) {
  if (r >= column.values->size()) {
    csv.Cell("");
    return;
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
  // Where each source column's cell of the row lies.
  std::vector<CsvWriter::CellSpan> cells(columns.size());
  for (size_t r = 0; r < rows; ++r) {
    for (size_t j = 0; j < columns.size(); j += columns[j].run) {
      const Column& column = columns[j];
      size_t copies = column.run;
      if (column.source == j) {
        WriteCell(column, r, view, epoch, csv);
        cells[j] = csv.LastCell();
        --copies;
      }
      csv.RepeatCell(cells[column.source], copies);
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
