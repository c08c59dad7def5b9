// corvalt report: one self-contained HTML page over one or more files.
#include <memory>
#include <string>
#include <vector>

#include "tool/commands/commands.h"
#include "tool/output_target.h"
#include "tool/pqdif_file.h"
#include "tool/report/page_writer.h"
#include "tool/report/report_event.h"
#include "tool/report/report_file.h"
#include "tool/tool_error.h"
#include "tool/views/loss_report.h"

namespace corvalt {
namespace tool {
namespace {

// The panels of the waveform observations of one file, one per
// observation, zoomed to its trigger.
void AddWaveformPanels(PqdifFile& file, const ReportFile& read,
                       report::ReportPage* page) {
  for (const WaveformObservation& w : read.waveforms) {
    report::EventTiming timing;
    timing.hasTrigger = w.hasTrigger;
    timing.trigger = w.triggerSeconds;
    const std::string id =
        "event-" + std::to_string(page->eventSections.size());
    const std::string heading =
        (w.hasTrigger ? w.triggered : w.start) + " \u2014 " + w.name + " (" +
        file.Path() + ", observation " + std::to_string(w.number) + ")";
    page->eventSections.push_back(
        ReadEventPanel(file, w.number, timing, id, heading, -1));
  }
}

}  // namespace

int RunReport(const ReportOptions& options, std::ostream& out) {
  report::ReportPage page;
  page.generator = "corvalt 1.0";
  report::TrendPlots trends;
  int status = 0;
  for (const std::string& path : options.files) {
    std::unique_ptr<PqdifFile> file;
    try {
      file = std::make_unique<PqdifFile>(path);
    } catch (const ToolError& e) {
      PrintError(path, e.what());
      page.files.push_back(FailedFileSection(path, e.what()));
      status = 1;
      continue;
    }
    const ReportFile read =
        ReadReportFile(*file, options.epoch, &trends, &page.trendNotes);
    AddWaveformPanels(*file, read, &page);
    page.files.push_back(read.section);
    if (read.section.Damaged()) {
      PrintWarning(path, LossText(*file, file->Reader().CheckIntegrity()));
      status = 1;
    }
  }
  page.trends = trends.Build();
  page.summaryNote =
      "The EN 50160 summary needs the nominal voltage: give --nominal V.";
  OutputTarget target(options.output, out);
  report::WritePage(page, target.Stream());
  target.Finish();
  return status;
}

}  // namespace tool
}  // namespace corvalt
