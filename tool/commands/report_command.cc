// corvalt report: one self-contained HTML page over one or more files.
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "analysis/compliance.h"
#include "tool/commands/commands.h"
#include "tool/file_pool.h"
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

// What the pool reads of one file before the page is put together in file
// order: the file kept open for the event panels, its sections, trends and
// summary values, or why it could not be opened.
struct PooledReportFile {
  OpenReportFile open;
  std::string failure;  // the cause when the file could not be opened
  report::TrendPlots trends;
  std::vector<std::string> trendNotes;
  std::string loss;  // the integrity warning of a damaged file
  analysis::ComplianceInput compliance;
  std::exception_ptr complianceFailure;
};

void ReadPooledFile(const std::string& path, const ReportOptions& options,
                    PooledReportFile* f) {
  try {
    f->open.file = std::make_unique<PqdifFile>(path);
  } catch (const ToolError& e) {
    f->failure = e.what();
    return;
  }
  PqdifFile& file = *f->open.file;
  f->open.events = FindEvents(file, options.nominal);
  f->open.read =
      ReadReportFile(file, options.epoch, &f->trends, &f->trendNotes);
  if (f->open.read.section.Damaged()) {
    f->loss = LossText(file, file.Reader().CheckIntegrity());
  }
  // The summary reads the file after every file's events have been
  // found; a failure of it waits for that turn.
  try {
    f->compliance.AddFile(file.Reader(), file.Path());
  } catch (...) {
    f->complianceFailure = std::current_exception();
  }
}

// The EN 50160 summary of the files' ten-minute values, or a note saying
// why there is none.
void AddSummary(const analysis::ComplianceInput& input,
                const ReportOptions& options, report::ReportPage* page) {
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
  analysis::ComplianceInput compliance;
  std::exception_ptr complianceFailure;
  int status = 0;
  std::vector<PooledReportFile> pooled(options.files.size());
  ForEachFileInOrder(
      options.files.size(), options.jobs,
      [&](size_t i) { ReadPooledFile(options.files[i], options, &pooled[i]); },
      [&](size_t i) {
        PooledReportFile& f = pooled[i];
        const std::string& path = options.files[i];
        if (f.open.file == nullptr) {
          PrintError(path, f.failure);
          page.files.push_back(FailedFileSection(path, f.failure));
          status = 1;
          return;
        }
        trends.Merge(std::move(f.trends));
        page.trendNotes.insert(page.trendNotes.end(), f.trendNotes.begin(),
                               f.trendNotes.end());
        page.files.push_back(f.open.read.section);
        if (!f.loss.empty()) {
          PrintWarning(path, f.loss);
          status = 1;
        }
        if (complianceFailure == nullptr) {
          complianceFailure = f.complianceFailure;
        }
        compliance.Merge(f.compliance);
        files.push_back(std::move(f.open));
        f = PooledReportFile();
      });
  AddEvents(files, options.nominal, options.epoch, &page);
  page.trends = trends.Build();
  if (complianceFailure != nullptr) std::rethrow_exception(complianceFailure);
  AddSummary(compliance, options, &page);
  OutputTarget target(options.output, out);
  report::WritePage(page, target.Stream());
  target.Finish();
  return status;
}

}  // namespace tool
}  // namespace corvalt
