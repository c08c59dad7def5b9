// Values are gathered as entries, sorted once, and written a row per run
// of entries that share source and time.
#include "tool/timeline_merge.h"

#include <algorithm>
#include <cmath>

#include "tags/tag_ids.h"
#include "tool/csv_writer.h"
#include "tool/number_format.h"
#include "tool/progress.h"
#include "tool/series_labels.h"
#include "tool/tool_error.h"

namespace corvalt {
namespace tool {
namespace {

constexpr double kSecondsPerDay = 86400.0;

}  // namespace

int Timeline::ColumnFor(const std::string& header) {
  auto it = columnIndex_.find(header);
  if (it != columnIndex_.end()) return it->second;
  const int index = int(columns_.size());
  columns_.push_back(header);
  columnIndex_.emplace(header, index);
  return index;
}

void Timeline::Add(const std::string& file, int number,
                   const ObservationView& view,
                   const std::vector<ChannelData>& channels) {
  const int32_t source = int32_t(sources_.size());
  sources_.push_back({file, number, view.start});
  const double startKey =
      double(view.start.day) * kSecondsPerDay + view.start.sec;
  for (const ChannelData& data : channels) {
    const SeriesView* time = TimeSeries(data);
    if (time == nullptr) {
      PrintWarning(file, "observation " + std::to_string(number) + " " +
                             data.label +
                             ": no time series; left out of the timeline");
      continue;
    }
    const bool days = time->units == ID_QU_TIMESTAMP;
    if (!days && !view.infoRead) {
      PrintWarning(file, "observation " + std::to_string(number) +
                             ": no start time; left out of the timeline");
      return;
    }
    for (const SeriesView& s : data.series) {
      if (!s.decoded || &s == time) continue;
      const int32_t column = ColumnFor(data.label + "/" + SeriesLabel(s));
      const size_t n = std::min(s.values.size(), time->values.size());
      for (size_t k = 0; k < n; ++k) {
        const double t = time->values[k];
        const double key = days ? t * kSecondsPerDay : startKey + t;
        // A time that is not a number has no place on the timeline.
        if (!std::isfinite(key)) continue;
        entries_.push_back({key, t, source, column, s.values[k], days});
      }
    }
  }
}

void Timeline::Append(Timeline&& later) {
  const int32_t firstSource = int32_t(sources_.size());
  sources_.insert(sources_.end(), later.sources_.begin(), later.sources_.end());
  std::vector<int32_t> columns;
  columns.reserve(later.columns_.size());
  for (const std::string& header : later.columns_) {
    columns.push_back(ColumnFor(header));
  }
  entries_.reserve(entries_.size() + later.entries_.size());
  for (Entry entry : later.entries_) {
    entry.source += firstSource;
    entry.column = columns[size_t(entry.column)];
    entries_.push_back(entry);
  }
  later = Timeline{};
}

void Timeline::WriteCsv(Epoch epoch, OutputTarget& target) {
  // Equal times keep the order of the files and observations as given.
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const Entry& a, const Entry& b) {
                     if (a.key != b.key) return a.key < b.key;
                     return a.source < b.source;
                   });
  CsvWriter csv(target.Stream());
  csv.Cell("time [iso 8601]");
  csv.Cell("file");
  csv.Cell("observation");
  for (const std::string& column : columns_) csv.Cell(column);
  csv.EndRow();
  Progress progress("writing the timeline",
                    int(std::min<size_t>(entries_.size(), INT32_MAX)));
  std::vector<const double*> row(columns_.size(), nullptr);
  std::string cell;
  size_t first = 0;
  size_t rows = 0;
  while (first < entries_.size()) {
    const Entry& head = entries_[first];
    size_t end = first;
    std::fill(row.begin(), row.end(), nullptr);
    while (end < entries_.size() && entries_[end].source == head.source &&
           entries_[end].time == head.time &&
           row[size_t(entries_[end].column)] == nullptr) {
      row[size_t(entries_[end].column)] = &entries_[end].value;
      ++end;
    }
    const Source& source = sources_[size_t(head.source)];
    csv.Cell(head.days ? FormatFractionalDays(head.time, epoch)
                       : FormatTimestampPlus(source.start, head.time, epoch));
    csv.Cell(source.file);
    csv.Cell(std::to_string(source.observation));
    for (const double* value : row) {
      cell.clear();
      if (value != nullptr) AppendDouble(cell, *value);
      csv.Cell(cell);
    }
    csv.EndRow();
    if (++rows % 4096 == 0) {
      progress.Update(int(std::min<size_t>(first, INT32_MAX)));
      target.Check();
    }
    first = end;
  }
}

}  // namespace tool
}  // namespace corvalt
