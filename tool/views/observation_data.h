// An observation's channels as the commands work with them: each channel's
// view, its label among the observation's channels and its series, read
// first without values so that a selection can drop what it does not need
// before anything is decoded.
#ifndef CORVALT_TOOL_OBSERVATION_DATA_H_
#define CORVALT_TOOL_OBSERVATION_DATA_H_

#include <string>
#include <vector>

#include "model/observation_view.h"

namespace corvalt {
namespace tool {

// The model's view of an observation, as every command reads it.
using model::ChannelView;
using model::FullChannelName;
using model::ObservationReader;
using model::ObservationView;
using model::ReadChannel;
using model::ReadObservation;
using model::ReadSeries;
using model::ReadSeriesValues;
using model::SeriesView;
using model::ValueArray;

struct ChannelData {
  ChannelView channel;
  std::string label;  // unique among the observation's channels
  std::vector<SeriesView> series;
};

// Every channel with its series described, no values decoded.
std::vector<ChannelData> DescribeChannels(ObservationReader* obs);

// Decodes the values of one series; a series that holds values but does
// not decode is reported as a warning naming `file`. False when it did not
// decode.
bool LoadSeriesValues(ObservationReader* obs, const std::string& file,
                      SeriesView* series);

// Decodes the values of every series of the channel; a series that holds
// values but does not decode is reported as a warning naming `file`.
void LoadValues(ObservationReader* obs, const std::string& file,
                ChannelData* channel);

// The channel's first time series with values, or null.
const SeriesView* TimeSeries(const ChannelData& channel);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_OBSERVATION_DATA_H_
