// One line on what an observation holds, for `corvalt info`: a waveform's
// channel count, sampling rate and length ("waveform 6 ch, 6400 S/s,
// 0.06 s"), or the kind, channel names, characteristics and value types of
// other observations ("valuelog Va: RMS (avg/max/min)").
#ifndef CORVALT_TOOL_OBSERVATION_SUMMARY_H_
#define CORVALT_TOOL_OBSERVATION_SUMMARY_H_

#include <string>

#include "tool/views/observation_data.h"

namespace corvalt {
namespace tool {

std::string SummarizeObservation(ObservationReader* obs);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_OBSERVATION_SUMMARY_H_
