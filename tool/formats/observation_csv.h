// One observation's selected channels as CSV: one row per sample, a header
// row of "channel/series [units]". A channel's time series becomes the
// time column, followed by the absolute time (start plus seconds) in ISO
// 8601; channels that share that time base do not repeat it.
#ifndef CORVALT_TOOL_OBSERVATION_CSV_H_
#define CORVALT_TOOL_OBSERVATION_CSV_H_

#include <vector>

#include "tool/output_target.h"
#include "tool/time_format.h"
#include "tool/views/observation_data.h"

namespace corvalt {
namespace tool {

// REQUIRES: the channels' values are loaded.
void WriteObservationCsv(const std::vector<ChannelData>& channels,
                         const ObservationView& view, Epoch epoch,
                         OutputTarget& target);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_OBSERVATION_CSV_H_
