// Channels and series read through the observation view, labelled once.
#include "tool/views/observation_data.h"

#include "model/column_names.h"
#include "tool/tool_error.h"
#include "tool/views/series_labels.h"

namespace corvalt {
namespace tool {

// Channels are described first and decoded only on request. DescribeChannels fills each channel's
// view and series without values, then labels the channels together. LoadSeriesValues, directly or
// through LoadValues, later decodes into those same SeriesView entries and records the outcome in
// their decoded flag. TimeSeries trusts that flag, so load the values before asking it for the
// time base.
std::vector<ChannelData> DescribeChannels(ObservationReader* obs) {
  const int count = obs->ChannelCount();
  // A negative count would turn into a huge size_t, so it gives an empty list.
  std::vector<ChannelData> channels(size_t(count > 0 ? count : 0));
  for (int c = 0; c < count; ++c) {
    ChannelData& data = channels[size_t(c)];
    data.channel = ReadChannel(obs, c);
    for (int s = 0; s < data.channel.seriesCount; ++s) {
      data.series.push_back(ReadSeries(obs, c, s, false));
    }
  }
  const std::vector<std::string> labels = model::ChannelLabels(*obs, true);
  for (size_t c = 0; c < channels.size(); ++c) channels[c].label = labels[c];
  return channels;
}

bool LoadSeriesValues(ObservationReader* obs, const std::string& file,
                      SeriesView* s) {
  s->decoded = ReadSeriesValues(obs, s->channel, s->index, &s->values);
  // A series that holds no values also ends up undecoded, but without a warning.
  if (s->holdsValues && !s->decoded) {
    PrintWarning(file, "channel " + std::to_string(s->channel) + " series " +
                           std::to_string(s->index) +
                           " does not decode; left out");
  }
  return s->decoded;
}

void LoadValues(ObservationReader* obs, const std::string& file,
                ChannelData* channel) {
  for (SeriesView& s : channel->series) LoadSeriesValues(obs, file, &s);
}

const SeriesView* TimeSeries(const ChannelData& channel) {
  for (const SeriesView& s : channel.series) {
    if (s.decoded && IsTimeSeries(s)) return &s;
  }
  return nullptr;
}

}  // namespace tool
}  // namespace corvalt
