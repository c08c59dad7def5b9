// The files' meters, periods and integrity as an HTML table.
#include "tool/report/file_section.h"

#include <string>

#include "tool/report/html_text.h"

namespace corvalt {
namespace tool {
namespace report {
namespace {

// Writes one table row per file, with its details and the state of its integrity. WriteFileTable
// prints the fixed headings and calls WriteRow for each file, which fills the plain columns
// through Cell and leaves the last one to WriteIntegrity. A file with a failure text has no
// details to show, so one wide cell takes their place and the failure is listed under integrity.
// Cell escapes its values and shows an empty one as a dash.
void Cell(const char* field, const std::string& value, std::ostream& out) {
  out << "<td data-field=\"" << field << "\">"
      << (value.empty() ? std::string("&ndash;") : EscapeHtml(value))
      << "</td>";
}

void WriteIntegrity(const FileSection& file, std::ostream& out) {
  if (!file.Damaged()) {
    out << "<td data-field=\"integrity\" class=\"integrity complete\">"
           "complete</td>";
    return;
  }
  out << "<td data-field=\"integrity\" class=\"integrity damaged\">"
         "<strong>damaged:</strong> what was lost is missing from this page"
         "<ul>";
  // The failure comes before the losses; both share the class loss, so a reader of the page finds
  // them the same way.
  if (!file.failure.empty()) {
    out << "<li class=\"loss\">" << EscapeHtml(file.failure) << "</li>";
  }
  for (const std::string& loss : file.losses) {
    out << "<li class=\"loss\">" << EscapeHtml(loss) << "</li>";
  }
  out << "</ul></td>";
}

void WriteRow(const FileSection& file, std::ostream& out) {
  out << "<tr class=\"file\" data-damaged=\""
      << (file.Damaged() ? "true" : "false") << "\">";
  Cell("path", file.path, out);
  if (file.failure.empty()) {
    Cell("meter", file.meter, out);
    Cell("vendor", file.vendor, out);
    Cell("equipment", file.equipment, out);
    Cell("from", file.from, out);
    Cell("to", file.to, out);
    Cell("observations", std::to_string(file.observations), out);
  } else {
    // Spans the six columns from meter to observations, so that integrity stays in the eighth
    // column. Change the number together with the Cell calls above and the headings in
    // WriteFileTable.
    out << "<td colspan=\"6\"></td>";
  }
  WriteIntegrity(file, out);
  out << "</tr>\n";
}

}  // namespace

void WriteFileTable(const std::vector<FileSection>& files, std::ostream& out) {
  out << "<div class=\"table-wrap\"><table class=\"files\">\n<thead><tr>"
         "<th>file</th><th>meter</th><th>vendor</th><th>equipment</th>"
         "<th>from</th><th>to</th><th>observations</th><th>integrity</th>"
         "</tr></thead>\n<tbody>\n";
  for (const FileSection& file : files) WriteRow(file, out);
  out << "</tbody>\n</table></div>\n";
}

}  // namespace report
}  // namespace tool
}  // namespace corvalt
