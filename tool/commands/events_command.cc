// corvalt events: one row per disturbance over every file given, sorted
// by time, as text, CSV or JSON. The rows come from the analysis layer;
// this file only writes them.
#include <iostream>

#include "analysis/event_listing.h"
#include "tags/identifier_name.h"
#include "tags/units_table.h"
#include "tool/commands/commands.h"
#include "tool/file_pool.h"
#include "tool/formats/csv_writer.h"
#include "tool/formats/json_output.h"
#include "tool/number_format.h"
#include "tool/output_target.h"
#include "tool/pqdif_file.h"
#include "tool/tool_error.h"
#include "tool/views/event_text.h"
#include "tool/views/text_table.h"

namespace corvalt {
namespace tool {
namespace {

using analysis::EventRow;

// The columns, in the order of every format; JSON keys are these names.
const char* const kColumns[] = {"file",
                                "observation",
                                "time",
                                "category",
                                "channels",
                                "phases",
                                "worst_phase",
                                "residual_percent",
                                "reference",
                                "reference_source",
                                "magnitude",
                                "duration_s",
                                "source",
                                "computed_residual_percent",
                                "computed_duration_s",
                                "itic",
                                "semi_f47"};

// An empty list gives an empty string, and no separator follows the last item: AN and BN with ";"
// give "AN;BN".
std::string Joined(const std::vector<std::string>& items, const char* sep) {
  std::string text;
  for (const std::string& item : items) {
    if (!text.empty()) text += sep;
    text += item;
  }
  return text;
}

// An absent value becomes an empty cell and not 0, so a reader can tell it from a measured zero.
std::string Cell(const std::optional<double>& value) {
  return value ? FormatDouble(*value) : std::string();
}

// The cells of a row for CSV, in kColumns order; absent values empty.
std::vector<std::string> RowCells(const EventRow& row, Epoch epoch) {
  // Nothing ties these 17 cells to kColumns but their order, so a column added or moved there has
  // to change here at the same place. Lists are joined with ";" because a comma separates the
  // cells themselves.
  return {row.file,
          std::to_string(row.observation),
          EventTimeText(row, epoch),
          CategoryName(row).value_or(""),
          Joined(row.channels, ";"),
          Joined(row.phases, ";"),
          row.worstPhase.value_or(""),
          Cell(row.residualPercent),
          Cell(row.reference),
          ReferenceSourceText(row).value_or(""),
          Cell(row.magnitude),
          Cell(row.durationS),
          analysis::EventSourceName(row.source),
          Cell(row.computedResidualPercent),
          Cell(row.computedDurationS),
          IticText(row).value_or(""),
          SemiText(row).value_or("")};
}

// The table is a narrower view than the CSV: it leaves out channels, reference, magnitude and the
// separate computed values. Absent entries show as "-" so that no column looks blank.
void WriteText(const std::vector<EventRow>& rows, Epoch epoch,
               std::ostream& out) {
  // The count is written before the early return, so a run without events still prints "events:
  // 0".
  out << "events: " << rows.size() << '\n';
  if (rows.empty()) return;
  TextTable table({"time", "file", ">obs", "category", "phases", "worst",
                   ">residual %", ">duration s", "source", "itic", "semi_f47"});
  for (const EventRow& row : rows) {
    const std::string category = CategoryShort(row);
    // The cells follow the headings given to the table above, and both lists must change together.
    table.AddRow(
        {EventTimeText(row, epoch), row.file, std::to_string(row.observation),
         category, row.phases.empty() ? "-" : Joined(row.phases, ","),
         row.worstPhase.value_or("-"), Rounded(row.residualPercent, 1),
         Rounded(row.durationS, 3), analysis::EventSourceName(row.source),
         IticText(row).value_or("-"), SemiText(row).value_or("-")});
  }
  table.Write(out, 2);
}

}  // namespace

// Gathers the rows of all files, sorts them, and only then opens the output, so an exception while
// reading leaves no output started.
int RunEvents(const EventsOptions& options, std::ostream& out) {
  analysis::EventOptions eventOptions;
  eventOptions.nominal = options.nominal;
  std::vector<EventRow> rows;
  // Each file's events, found on the pool, taken in file order.
  std::vector<std::vector<EventRow>> found(options.files.size());
  // The first callback stores into the slot of its own file. The vector has its full size
  // beforehand, so parallel jobs neither share an element nor move the storage. The shared list of
  // rows grows only in the second callback.
  const int status = ForEachPqdifFileInOrder(
      options.files, options.jobs,
      [&](size_t i, PqdifFile& file) {
        found[i] =
            analysis::FileEvents(file.Reader(), file.Path(), eventOptions);
      },
      [&](size_t i) {
        for (EventRow& row : found[i]) rows.push_back(std::move(row));
        // Swapping with an empty vector releases the storage, which clear() would keep until the
        // end of the run.
        std::vector<EventRow>().swap(found[i]);
      });
  // Appending in file order does not give time order, as a file named first may hold the later
  // events; the sort therefore waits until every file is in.
  analysis::SortEvents(&rows);
  OutputTarget target(options.output, out);
  std::ostream& stream = target.Stream();
  // JSON and CSV are chosen by name, and other values of the format fall through to the text
  // table. Without rows, JSON gives an empty array.
  if (options.format == "json") {
    Json items = Json::array();
    for (const EventRow& row : rows)
      items.push_back(EventRowJson(row, options.epoch));
    WriteJsonDocument(stream, items);
  } else if (options.format == "csv") {
    CsvWriter csv(stream);
    // The header is written before the rows and does not depend on them, so a CSV without events
    // still has its column names.
    for (const char* column : kColumns) csv.Cell(column);
    csv.EndRow();
    for (const EventRow& row : rows) {
      for (const std::string& cell : RowCells(row, options.epoch)) {
        csv.Cell(cell);
      }
      csv.EndRow();
    }
  } else {
    WriteText(rows, options.epoch, stream);
  }
  // Finish comes after the last write in whichever format was chosen. The status was settled while
  // the files were read: a damaged file gives 1, although the rows found are written all the same.
  target.Finish();
  return status;
}

}  // namespace tool
}  // namespace corvalt
