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
#include "tool/views/observation_data.h"

namespace corvalt {
namespace tool {

// The writer's own name for the series' value type when it gave one
// ("avg"), else the dictionary's ("val"); empty when neither names it.
std::string ValueTypeShort(const SeriesView& series);

// A series of seconds or timestamps: the time base of its channel.
bool IsTimeSeries(const SeriesView& series);

// The channel's stored name, or "channel N" when it has none.
std::string ChannelName(const ChannelView& channel);

// The series' column header, as every output of the tool names it:
// "Va RMS AVG [V]", "Va SERIES_3" for a series without a definition.
std::string ColumnHeader(const ChannelData& channel, const SeriesView& series);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_SERIES_LABELS_H_
