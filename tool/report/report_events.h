// The events part of `corvalt report`: the table rows of every file's
// events (as `corvalt events` finds them), a panel per event and per
// waveform observation without one, and the events over the ITIC and SEMI
// F47 curves.
#ifndef CORVALT_TOOL_REPORT_REPORT_EVENTS_H_
#define CORVALT_TOOL_REPORT_REPORT_EVENTS_H_

#include <memory>
#include <optional>
#include <vector>

#include "analysis/event_listing.h"
#include "tool/pqdif_file.h"
#include "tool/report/report_file.h"
#include "tool/report/report_page.h"
#include "tool/time_format.h"

namespace corvalt {
namespace tool {

// One file of the report with what was read of it.
struct OpenReportFile {
  std::unique_ptr<PqdifFile> file;
  ReportFile read;
  std::vector<analysis::EventRow> events;
};

// The events of an opened file, every observation requested and released
// in turn.
std::vector<analysis::EventRow> FindEvents(
    PqdifFile& file, const std::optional<double>& nominal);

// Fills the page's events, their panels and the curve plot from the
// files' events, sorted by time.
void AddEvents(std::vector<OpenReportFile>& files,
               const std::optional<double>& nominal, Epoch epoch,
               report::ReportPage* page);

// The events on the curves: ITIC's lower and upper boundary and SEMI F47
// drawn from the analysis layer's limits, each event at its duration and
// residual.
report::Plot CurvePlot(const std::vector<const analysis::EventRow*>& rows);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_REPORT_REPORT_EVENTS_H_
