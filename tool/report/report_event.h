// The panels of one event of `corvalt report`: its observation's
// waveforms read again (one observation at a time) and drawn zoomed to
// the event, with each voltage's half-cycle RMS envelope.
#ifndef CORVALT_TOOL_REPORT_REPORT_EVENT_H_
#define CORVALT_TOOL_REPORT_REPORT_EVENT_H_

#include <string>

#include "tool/pqdif_file.h"
#include "tool/report/event_panels.h"

namespace corvalt {
namespace tool {

// The traces of observation `number`: every channel with a time base and
// values. frequency gets the supply frequency the channels store (left
// as it is when none does).
std::vector<report::Trace> ReadTraces(PqdifFile& file, int number,
                                      double* frequency);

report::EventSection ReadEventPanel(PqdifFile& file, int number,
                                    report::EventTiming timing,
                                    const std::string& id,
                                    const std::string& heading, int row);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_REPORT_REPORT_EVENT_H_
