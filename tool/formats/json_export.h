// `corvalt export --format json`: observations with their channels, series
// and values, written as they are decoded, one series at a time.
#ifndef CORVALT_TOOL_JSON_EXPORT_H_
#define CORVALT_TOOL_JSON_EXPORT_H_

#include <vector>

#include "tool/formats/json_stream.h"
#include "tool/output_target.h"
#include "tool/time_format.h"
#include "tool/views/observation_data.h"

namespace corvalt {
namespace tool {

class PqdifFile;

// One observation object: its description, then each of `channels` (as
// selected, values not yet loaded) with its series and their values.
void StreamObservationJson(JsonStream& json, const PqdifFile& file, int number,
                           ObservationReader* obs,
                           std::vector<ChannelData> channels, Epoch epoch,
                           OutputTarget& target);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_JSON_EXPORT_H_
