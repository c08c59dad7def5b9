// The names under which the tool shows channels and series: column
// headers, selection by name, summaries. Identifiers are named by their
// dictionary names without the family prefix ("AN", "voltage", "avg",
// "rms"); channels that share a name are told apart by their group
// ("Va HD h2") and, failing that, by their index ("Va #3").
#ifndef CORVALT_TOOL_SERIES_LABELS_H_
#define CORVALT_TOOL_SERIES_LABELS_H_

#include <string>
#include <vector>

#include "tags/identifier_name.h"
#include "tool/observation_data.h"

namespace corvalt {
namespace tool {

// The writer's own name for the series' value type when it gave one
// ("avg"), else the dictionary's ("val"); empty when neither names it.
std::string ValueTypeShort(const SeriesView& series);

// A series of seconds or timestamps: the time base of its channel.
bool IsTimeSeries(const SeriesView& series);

// The channel's stored name, or "channel N" when it has none.
std::string ChannelName(const ChannelView& channel);

// The label of every channel of an observation, in the order given; the
// series of each channel decide how its group is named: "h2" for a
// harmonic group, "ih2" for an interharmonic group, "group 2" otherwise.
std::vector<std::string> ChannelLabels(
    const std::vector<ChannelView>& channels,
    const std::vector<std::vector<SeriesView>>& series);

// "avg [volts]", or "series N [volts]" when the value type has no name.
std::string SeriesLabel(const SeriesView& series);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_SERIES_LABELS_H_
