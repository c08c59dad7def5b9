// `corvalt export FILE OBS --format comtrade -o NAME`: the waveform
// channels of an observation as the COMTRADE record NAME.cfg + NAME.dat.
#ifndef CORVALT_TOOL_COMTRADE_EXPORT_H_
#define CORVALT_TOOL_COMTRADE_EXPORT_H_

#include <vector>

#include "tool/commands/commands.h"
#include "tool/views/observation_data.h"

namespace corvalt {
namespace tool {

class PqdifFile;

// `channels` as selected, values not yet loaded. Throws ToolError when the
// selection holds no waveform channel or its channels do not share one
// time base.
void ExportComtrade(const PqdifFile& file, int number, ObservationReader* obs,
                    std::vector<ChannelData> channels,
                    const ExportOptions& options);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_COMTRADE_EXPORT_H_
