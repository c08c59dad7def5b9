// The panels of one event of `corvalt report`: its observation read again
// (one observation at a time) for its waveforms, zoomed to the event, and
// each voltage's Urms(1/2), the envelope the event was found in.
#ifndef CORVALT_TOOL_REPORT_REPORT_EVENT_H_
#define CORVALT_TOOL_REPORT_REPORT_EVENT_H_

#include <optional>
#include <string>
#include <vector>

#include "analysis/event_listing.h"
#include "tool/pqdif_file.h"
#include "tool/report/event_panels.h"
#include "tool/time_format.h"
#include "tool/views/observation_data.h"

namespace corvalt {
namespace tool {

// The traces of an observation: every channel with a time base in
// seconds and values. frequency gets the supply frequency the channels
// store (left as it is when none does).
std::vector<report::Trace> ReadTraces(ObservationReader* obs,
                                      const std::string& file,
                                      double* frequency);

// What a panel of observation `number` marks: its trigger, and the
// event's start, end, residual and duration when a row is given.
report::EventTiming TimingOf(ObservationReader* obs,
                             const analysis::EventRow* row);

// The panels of observation `number`, zoomed to timing; row is the
// event's row on the page, -1 for none. nominal as for the events.
report::EventSection ReadEventPanel(PqdifFile& file, int number,
                                    const analysis::EventRow* event, int row,
                                    const std::string& id,
                                    const std::string& heading,
                                    const std::optional<double>& nominal);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_REPORT_REPORT_EVENT_H_
