// Rows are written a run of cells that share a time at a time, so the
// timeline costs no more than its values however many columns it has.
#include "tool/timeline_merge.h"

#include <algorithm>

#include "model/column_names.h"
#include "model/observation_timeline.h"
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
                  const ChannelData& data, model::ObservationTimeline& placer) {
  for (const SeriesView& s : data.series) {
    if (IsTimeSeries(s)) continue;
    switch (placer.Place(s.channel, s.index, ColumnHeader(data, s))) {
      case model::Placement::kPlaced:
      case model::Placement::kNoValues:
        break;
      case model::Placement::kNotDecoded:
        PrintWarning(file, "channel " + std::to_string(s.channel) + " series " +
                               std::to_string(s.index) +
                               " does not decode; left out");
        break;
      case model::Placement::kNoTimeSeries:
        PrintWarning(file, where + " " + data.label +
                               ": no time series; left out of the timeline");
        return true;
      case model::Placement::kNoStartTime:
        PrintWarning(file, where + ": no start time; left out of the timeline");
        return false;
    }
  }
  return true;
}

}  // namespace

void Timeline::Add(const std::string& file, int number, ObservationReader* obs,
                   const std::vector<ChannelData>& channels) {
  model::ObservationTimeline placer(*obs, timeline_);
  const std::string where = "observation " + std::to_string(number);
  for (const ChannelData& data : channels) {
    if (!PlaceChannel(file, where, data, placer)) return;
  }
}

void Timeline::WriteCsv(Epoch epoch, OutputTarget& target) {
  timeline_.Finish();
  if (timeline_.Unplaced() > 0) {
    PrintWarning(std::string(),
                 std::to_string(timeline_.Unplaced()) +
                     " values have no time that the timeline can hold; left "
                     "out");
  }
  if (timeline_.Repeated() > 0) {
    PrintWarning(std::string(),
                 std::to_string(timeline_.Repeated()) +
                     " values fall on a time their column already holds; "
                     "the first is kept");
  }
  CsvWriter csv(target.Stream());
  csv.Cell("time [iso 8601]");
  for (const std::string& column : timeline_.Columns()) csv.Cell(column);
  csv.EndRow();
  const std::vector<model::Timeline::Cell>& cells = timeline_.Cells();
  Progress progress("writing the timeline",
                    int(std::min<size_t>(cells.size(), INT32_MAX)));
  const size_t width = timeline_.Columns().size();
  std::string cell;
  size_t first = 0;
  size_t rows = 0;
  while (first < cells.size()) {
    const int64_t time = cells[first].time;
    csv.Cell(FormatNanos(time, epoch));
    size_t next = first;
    for (size_t column = 0; column < width; ++column) {
      cell.clear();
      if (next < cells.size() && cells[next].time == time &&
          size_t(cells[next].column) == column) {
        AppendDouble(cell, cells[next].value);
        ++next;
      }
      csv.Cell(cell);
    }
    csv.EndRow();
    if (++rows % 4096 == 0) {
      progress.Update(int(std::min<size_t>(first, INT32_MAX)));
      target.Check();
    }
    first = next;
  }
}

}  // namespace tool
}  // namespace corvalt
