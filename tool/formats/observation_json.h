// The JSON objects that describe an observation, its channels and its
// series, shared by `corvalt show --json` and `corvalt export --format
// json`.
#ifndef CORVALT_TOOL_OBSERVATION_JSON_H_
#define CORVALT_TOOL_OBSERVATION_JSON_H_

#include "tool/formats/json_output.h"
#include "tool/time_format.h"
#include "tool/views/observation_data.h"

namespace corvalt {
namespace tool {

class PqdifFile;

// File, observation number and record, name, start and trigger times,
// channel count.
Json ObservationJson(const PqdifFile& file, int number,
                     const ObservationView& view, Epoch epoch);
// The channel's definition and instance properties (no series).
// The name in full: read again when the view holds it cut.
Json ChannelJson(ObservationReader* obs, const ChannelView& channel);
// The series' definition and instance properties; with decoded values also
// their count, minimum and maximum (not the values).
Json SeriesJson(const SeriesView& series);

// "ID_QT_WAVEFORM (67f6af80-...)", or "67f6af80-... (unrecognised)" when
// the dictionary has no name for it.
std::string GuidWithName(const GUID& value);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_OBSERVATION_JSON_H_
