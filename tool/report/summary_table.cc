// The EN 50160 summary of the report page.
#include "tool/report/summary_table.h"

#include "tool/number_format.h"
#include "tool/report/event_table.h"
#include "tool/report/html_text.h"

namespace corvalt {
namespace tool {
namespace report {
namespace {

// Turns the parsed summary JSON into HTML, appended piece by piece to the caller's stream.
// WriteSummary is the entry point: it shows either the note alone or the period, the table of
// checks and the list of missing quantities, in that order, leaving out a part whose key is
// absent. Text and Field turn JSON values into plain strings, giving an empty one for an absent or
// null key, and their callers pass the result through EscapeHtml. Nothing is kept between calls.
std::string Text(const nlohmann::ordered_json& row, const char* field) {
  if (!row.contains(field) || row[field].is_null()) return "";
  const nlohmann::ordered_json& value = row[field];
  if (value.is_string()) return value.get<std::string>();
  // Integers have to be tested before is_number, which is true for them too; this way a count such
  // as 1008 is printed digit for digit and not through ReadableNumber.
  if (value.is_number_integer()) return std::to_string(value.get<int64_t>());
  if (value.is_number()) return ReadableNumber(value.get<double>(), 4);
  if (value.is_boolean()) return value.get<bool>() ? "pass" : "fail";
  return value.dump();
}

// Looks the key up with contains first because operator[] on a const object must not be given an
// absent key. A value that is neither a string nor a number makes get<double> throw.
std::string Field(const nlohmann::ordered_json& object, const char* key) {
  if (!object.contains(key) || object[key].is_null()) return "";
  const nlohmann::ordered_json& value = object[key];
  return value.is_string() ? value.get<std::string>()
                           : ReadableNumber(value.get<double>(), 6);
}

void WritePeriod(const nlohmann::ordered_json& period, std::ostream& out) {
  if (!period.is_object() || period.empty()) return;
  out << "<p class=\"period\">From " << EscapeHtml(Field(period, "start"))
      << " to " << EscapeHtml(Field(period, "end"));
  if (period.contains("nominal_voltage")) {
    out << ", nominal " << EscapeHtml(Field(period, "nominal_voltage"))
        << " V, " << EscapeHtml(Field(period, "nominal_frequency")) << " Hz";
  }
  out << ".";
  // Just the number of entries is printed, so their contents do not matter here.
  if (period.contains("longer_intervals") &&
      period["longer_intervals"].is_array() &&
      !period["longer_intervals"].empty()) {
    out << " " << period["longer_intervals"].size()
        << " series stored at intervals longer than ten minutes are not "
           "checked.";
  }
  out << "</p>\n";
}

// The first row decides for the whole table whether there is a week column, so the header and the
// cells of all rows agree. The emptiness test must come before rows[0]. Cells are written in the
// order of the header's columns; change both together.
void WriteRows(const nlohmann::ordered_json& rows, std::ostream& out) {
  // Archives longer than a week give their rows per calendar week.
  const bool weeks = !rows.empty() && rows[0].contains("week");
  out << "<table class=\"summary\">\n<thead><tr>"
      << (weeks ? "<th>week</th>" : "")
      << "<th>quantity</th>"
         "<th>phase</th><th>criterion</th><th>required</th><th>within</th>"
         "<th>intervals</th><th>result</th></tr></thead>\n<tbody>\n";
  for (const nlohmann::ordered_json& row : rows) {
    // A row passes only on a boolean true: an absent, null or non-boolean "pass" is shown as fail.
    const bool pass = row.contains("pass") && row["pass"].is_boolean() &&
                      row["pass"].get<bool>();
    out << "<tr class=\"check " << (pass ? "pass" : "fail") << "\">";
    if (weeks) {
      out << "<td data-field=\"week\">" << EscapeHtml(Text(row, "week"))
          << "</td>";
    }
    out << "<td data-field=\"quantity\">" << EscapeHtml(Text(row, "quantity"))
        << "</td><td data-field=\"phase\">" << EscapeHtml(Text(row, "phase"))
        << "</td><td data-field=\"criterion\">"
        << EscapeHtml(Text(row, "criterion"))
        << "</td><td data-field=\"required_percent\">"
        << EscapeHtml(Text(row, "required_percent"))
        << " %</td><td data-field=\"within_percent\"";
    // The cell's text is rounded for reading while data-value carries the number through
    // FormatDouble: 99.40476 is shown as 99.4 but kept as 99.40476 in the attribute.
    if (row.contains("within_percent") && row["within_percent"].is_number()) {
      out << " data-value=\""
          << FormatDouble(row["within_percent"].get<double>()) << "\"";
    }
    out << ">" << EscapeHtml(Text(row, "within_percent"))
        << " %</td><td data-field=\"intervals\">"
        << EscapeHtml(Text(row, "intervals")) << "</td><td data-field=\"pass\">"
        << (pass ? "pass" : "fail") << "</td></tr>\n";
  }
  out << "</tbody>\n</table>\n";
}

}  // namespace

void WriteSummary(const nlohmann::ordered_json& summary,
                  const std::string& note, std::ostream& out) {
  // Anything but an object, null included, ends here with the note; with an object the note is not
  // used.
  if (!summary.is_object()) {
    out << "<p class=\"summary-note\">" << EscapeHtml(note) << "</p>\n";
    return;
  }
  if (summary.contains("period")) WritePeriod(summary["period"], out);
  if (summary.contains("rows") && summary["rows"].is_array()) {
    WriteRows(summary["rows"], out);
  }
  if (summary.contains("missing") && summary["missing"].is_array() &&
      !summary["missing"].empty()) {
    out << "<p class=\"missing\">Not in these files, so not checked: ";
    bool first = true;
    for (const nlohmann::ordered_json& item : summary["missing"]) {
      if (!first) out << ", ";
      first = false;
      out << "<span class=\"missing-quantity\">"
          << EscapeHtml(item.is_string() ? item.get<std::string>()
                                         : item.dump())
          << "</span>";
    }
    out << ".</p>\n";
  }
}

}  // namespace report
}  // namespace tool
}  // namespace corvalt
