// corvalt report: one self-contained HTML page over one or more files.
#include <memory>
#include <string>
#include <vector>

#include "analysis/compliance.h"
#include "tool/commands/commands.h"
#include "tool/output_target.h"
#include "tool/pqdif_file.h"
#include "tool/report/page_writer.h"
#include "tool/report/report_events.h"
#include "tool/report/report_file.h"
#include "tool/tool_error.h"
#include "tool/views/loss_report.h"
#include "tool/views/summary_json.h"

namespace corvalt {
namespace tool {
namespace {

// The EN 50160 summary of the files' ten-minute values, or a note saying
// why there is none.
void AddSummary(const std::vector<OpenReportFile>& files,
                const ReportOptions& options, report::ReportPage* page) {
  analysis::ComplianceInput input;
  for (const OpenReportFile& f : files) {
    input.AddFile(f.file->Reader(), f.file->Path());
  }
  const analysis::ComplianceReport summary = analysis::CheckCompliance(
      input, options.nominal, options.epoch == Epoch::k19000101 ? 2 : 0);
  if (!summary.hasNominal) {
    page->summaryNote =
        "The files store no nominal voltage: give --nominal V for the "
        "EN 50160 summary.";
    return;
  }
  page->summary = SummaryJson(summary, options.epoch);
}

}  // namespace

int RunReport(const ReportOptions& options, std::ostream& out) {
  report::ReportPage page;
  page.generator = "corvalt 1.0";
  report::TrendPlots trends;
  std::vector<OpenReportFile> files;
  int status = 0;
  for (const std::string& path : options.files) {
    OpenReportFile f;
    try {
      f.file = std::make_unique<PqdifFile>(path);
    } catch (const ToolError& e) {
      PrintError(path, e.what());
      page.files.push_back(FailedFileSection(path, e.what()));
      status = 1;
      continue;
    }
    f.events = FindEvents(*f.file, options.nominal);
    f.read = ReadReportFile(*f.file, options.epoch, &trends, &page.trendNotes);
    page.files.push_back(f.read.section);
    if (f.read.section.Damaged()) {
      PrintWarning(path, LossText(*f.file, f.file->Reader().CheckIntegrity()));
      status = 1;
    }
    files.push_back(std::move(f));
  }
  AddEvents(files, options.nominal, options.epoch, &page);
  page.trends = trends.Build();
  AddSummary(files, options, &page);
  OutputTarget target(options.output, out);
  report::WritePage(page, target.Stream());
  target.Finish();
  return status;
}

}  // namespace tool
}  // namespace corvalt
