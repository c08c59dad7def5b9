// corvalt summary: the EN 50160 checks of the ten-minute values that the
// files store, week by calendar week, as text, CSV or JSON. The checks
// come from the analysis layer; this file only writes them.
#include <iostream>
#include <vector>

#include "analysis/compliance.h"
#include "tool/commands/commands.h"
#include "tool/file_pool.h"
#include "tool/formats/csv_writer.h"
#include "tool/formats/json_output.h"
#include "tool/number_format.h"
#include "tool/output_target.h"
#include "tool/pqdif_file.h"
#include "tool/tool_error.h"
#include "tool/views/summary_json.h"
#include "tool/views/text_table.h"

namespace corvalt {
namespace tool {
namespace {

using analysis::ComplianceReport;
using analysis::ComplianceRow;

// WriteCsv writes these names as the header line and then fills the cells of each row by position.
// Nothing ties the two together, so a column added, removed or moved here needs the same change in
// the order of its Cell calls.
const char* const kColumns[] = {
    "week",           "quantity",  "phase", "criterion", "required_percent",
    "within_percent", "intervals", "pass"};

// Writes the report's rows and nothing else: the period, the missing quantities and the flagged
// series have no place in the CSV, while WriteText prints them.
void WriteCsv(const ComplianceReport& report, Epoch epoch, std::ostream& out) {
  CsvWriter csv(out);
  for (const char* column : kColumns) csv.Cell(column);
  csv.EndRow();
  for (const ComplianceRow& row : report.rows) {
    csv.Cell(WeekText(row.week, epoch));
    csv.Cell(analysis::QuantityName(row.quantity));
    // An empty phase stays an empty cell here; the text table puts "-" in its place.
    csv.Cell(row.phase);
    csv.Cell(row.criterion);
    csv.Cell(FormatDouble(row.requiredPercent));
    csv.Cell(FormatDouble(row.withinPercent));
    csv.Cell(std::to_string(row.intervals));
    csv.Cell(row.pass ? "true" : "false");
    csv.EndRow();
  }
}

// Rounds for the text table only. A share of 99.96 reads "100.0" there, so the pass column, taken
// from row.pass, is what tells whether the check held. The CSV gets its percentages through
// FormatDouble instead.
std::string OneDecimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

void WriteText(const ComplianceReport& report, Epoch epoch, std::ostream& out) {
  out << "period: " << DaysText(report.start, epoch) << " to "
      << DaysText(report.end, epoch) << " (nominal "
      << FormatDouble(report.nominalVoltage) << " V, "
      << FormatDouble(report.nominalFrequency) << " Hz)\n";
  TextTable table({"week", "quantity", "phase", "criterion", ">required %",
                   ">within %", ">intervals", "pass"});
  for (const ComplianceRow& row : report.rows) {
    table.AddRow(
        {WeekText(row.week, epoch), analysis::QuantityName(row.quantity),
         row.phase.empty() ? "-" : row.phase, row.criterion,
         OneDecimal(row.requiredPercent), OneDecimal(row.withinPercent),
         std::to_string(row.intervals), row.pass ? "yes" : "NO"});
  }
  table.Write(out, 2);
  std::string missing;
  for (const std::string& name : report.missing) {
    // The separator goes before every name but the first, so "thd" and "frequency" give "thd,
    // frequency". With no names the string stays empty and the line below prints "-".
    missing += (missing.empty() ? "" : ", ") + name;
  }
  out << "missing: " << (missing.empty() ? "-" : missing) << '\n';
  for (const analysis::FlaggedSeries& f : report.flagged) {
    out << "longer than ten minutes: " << f.file << " observation "
        << f.observation << " " << analysis::QuantityName(f.key.quantity)
        << (f.key.phase.empty() ? "" : " " + f.key.phase) << " every "
        << FormatDouble(f.intervalS) << " s\n";
  }
}

}  // namespace

int RunSummary(const SummaryOptions& options, std::ostream& out) {
  analysis::ComplianceInput input;
  // Each file's values, gathered on the pool, merged in file order as
  // reading the files in turn would add them.
  std::vector<analysis::ComplianceInput> gathered(options.files.size());
  // The status found while reading is kept until the end, so a damaged file still yields a report
  // from what could be read, and the command then returns that status.
  const int status = ForEachPqdifFileInOrder(
      options.files, options.jobs,
      [&](size_t i, PqdifFile& file) {
        // Each call touches only its own element, and the vector got its full size beforehand, so
        // concurrent calls neither share an input nor move one another's.
        gathered[i].AddFile(file.Reader(), file.Path());
      },
      [&](size_t i) {
        input.Merge(gathered[i]);
        // Drops a file's values as soon as they are merged, so that they are not held twice until
        // the last file is done.
        gathered[i] = analysis::ComplianceInput();
      });
  const ComplianceReport report = analysis::CheckCompliance(
      input, options.nominal, options.epoch == Epoch::k19000101 ? 2 : 0);
  // Known only after the files are read, since they may store the nominal voltage themselves. The
  // throw comes before the output target is built, so a usage error writes no part of a report.
  if (!report.hasNominal) {
    throw UsageError(
        "summary needs --nominal V: the files store no nominal voltage");
  }
  OutputTarget target(options.output, out);
  if (options.format == "json") {
    WriteJsonDocument(target.Stream(), SummaryJson(report, options.epoch));
  } else if (options.format == "csv") {
    WriteCsv(report, options.epoch, target.Stream());
  } else {
    // Every format name other than json and csv ends up here; this function rejects none.
    WriteText(report, options.epoch, target.Stream());
  }
  target.Finish();
  return status;
}

}  // namespace tool
}  // namespace corvalt
