/*
 * Names chosen series as columns and merges them into one timeline across observations. Add has
 * ColumnKeys build the names, then places each series under its flat name in timeline_, while
 * columns_ remembers which part, channel and series first opened each column. The channel and
 * series lists are parallel and read pairwise.
 */
#include "python/native/native_timeline.h"

#include "model/column_names.h"
#include "model/observation_timeline.h"

namespace corvalt {
namespace python {

std::vector<ColumnKey> ColumnKeys(reader::ObservationReader& observation,
                                  const std::vector<int>& channels,
                                  const std::vector<int>& series) {
  // Cut as the tool's timeline headers cut them, so that both name a
  // column alike.
  const std::vector<std::string> labels =
      model::ChannelLabels(observation, true);
  std::vector<ColumnKey> keys;
  // The shorter list decides: three channels with two series give two keys, so Add, which loops
  // over the keys, stays inside both lists.
  for (size_t i = 0; i < channels.size() && i < series.size(); ++i) {
    const int c = channels[i];
    reader::SeriesInfo info;
    reader::SeriesDefinition definition;
    const bool described = observation.Series(c, series[i], info);
    observation.Definition(c, series[i], definition);
    ColumnKey key;
    // With three labels, channel 7 or -1 falls back to "channel 7" or "channel -1" instead of
    // indexing out of range.
    key.channel = c >= 0 && size_t(c) < labels.size()
                      ? labels[size_t(c)]
                      : "channel " + std::to_string(c);
    key.valueType = described ? model::ValueTypeLabel(info.valueType,
                                                      definition.valueTypeName)
                              : model::UndescribedSeriesLabel(series[i]);
    key.name =
        model::ColumnName(key.channel, key.valueType, info.quantityUnits);
    keys.push_back(std::move(key));
  }
  return keys;
}

void NativeTimeline::Add(reader::ObservationReader& observation, int part,
                         const std::vector<int>& channels,
                         const std::vector<int>& series) {
  const std::vector<ColumnKey> keys = ColumnKeys(observation, channels, series);
  model::ObservationTimeline placer(observation, timeline_);
  for (size_t i = 0; i < keys.size(); ++i) {
    // What cannot be placed is left out, as the tool's timeline does
    // (which warns of it).
    const model::Placement placed =
        placer.Place(channels[i], series[i], keys[i].name);
    // A larger count means a column was opened: with two entries in columns_, a third in timeline_
    // adds one here. A series joining an existing column leaves its recorded origin alone.
    if (timeline_.Columns().size() > columns_.size()) {
      columns_.push_back({keys[i], part, channels[i], series[i]});
    }
    // Ends the whole call, not just this series; later keys of this observation are not tried.
    if (placed == model::Placement::kNoStartTime) return;
  }
}

}  // namespace python
}  // namespace corvalt
