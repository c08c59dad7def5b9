// The events table of the report page.
#include "tool/report/event_table.h"

#include <cstdio>

#include "tool/number_format.h"
#include "tool/report/html_text.h"

namespace corvalt {
namespace tool {
namespace report {
namespace {

// Turns the JSON rows of events into an HTML table. A fixed list holds the possible columns in
// display order; WriteEventTable keeps those that at least one row fills and uses that one
// selection for the headings and for WriteRow, so cells stay under their headings. A cell's text
// comes from CellText and is escaped before it is written, while a number's unrounded value goes
// into an attribute beside it.
struct Column {
  const char* field;
  const char* heading;
  const char* unit;  // appended to numbers
  int digits;        // significant digits of numbers
};

// In reading order: what and when, how deep and how long, the verdicts,
// then where the numbers come from.
constexpr Column kColumns[] = {
    {"time", "time", "", 0},
    {"file", "file", "", 0},
    {"observation", "obs", "", 0},
    {"category", "category", "", 0},
    {"phases", "phases", "", 0},
    {"worst_phase", "worst", "", 0},
    {"residual_percent", "residual", " %", 3},
    {"duration_s", "duration", " s", 4},
    {"itic", "ITIC", "", 0},
    {"semi_f47", "SEMI F47", "", 0},
    {"computed_residual_percent", "computed residual", " %", 3},
    {"computed_duration_s", "computed duration", " s", 4},
    {"reference", "reference", "", 6},
    {"reference_source", "reference from", "", 0},
    {"magnitude", "magnitude", "", 6},
    {"source", "source", "", 0},
};

std::string CellText(const nlohmann::ordered_json& value,
                     const Column& column) {
  if (value.is_null()) return "";
  if (value.is_string()) return value.get<std::string>();
  // Must come before is_number, which is true for integers as well. Integers are written in full,
  // without rounding or unit: 3 stays 3.
  if (value.is_number_integer()) return std::to_string(value.get<int64_t>());
  if (value.is_number()) {
    // 47.71234 with 3 digits and the unit " %" becomes "47.7 %".
    return ReadableNumber(value.get<double>(), column.digits) + column.unit;
  }
  if (value.is_array()) {
    std::string text;
    for (const nlohmann::ordered_json& item : value) {
      if (!text.empty()) text += ", ";
      // Strings are taken out directly because dump would keep their JSON quotes: ["AN", "BN"]
      // becomes AN, BN.
      text += item.is_string() ? item.get<std::string>() : item.dump();
    }
    return text;
  }
  return value.dump();
}

// The outcome columns say pass or fail in their class, for the style.
std::string CellClass(const nlohmann::ordered_json& value) {
  if (!value.is_string()) return "";
  const std::string text = value.get<std::string>();
  if (text == "outside" || text == "fail") return " class=\"fail\"";
  if (text == "inside" || text == "pass") return " class=\"pass\"";
  return "";
}

void WriteRow(const nlohmann::ordered_json& row, const std::string& panel,
              const std::vector<const Column*>& columns, std::ostream& out) {
  out << "<tr class=\"event\">";
  for (const Column* column : columns) {
    // A const JSON object must not be indexed with a key it lacks, so contains is asked first. A
    // missing field becomes null and gives an empty cell, which keeps the later cells in their
    // columns.
    const nlohmann::ordered_json value = row.contains(column->field)
                                             ? row[column->field]
                                             : nlohmann::ordered_json();
    out << "<td data-field=\"" << column->field << "\"" << CellClass(value);
    if (value.is_number()) {
      out << " data-value=\"" << FormatDouble(value.get<double>()) << "\"";
    }
    out << ">";
    const std::string text = EscapeHtml(CellText(value, *column));
    // The std::string makes this a comparison of characters; two plain char pointers would compare
    // addresses.
    if (column->field == std::string("time") && !panel.empty()) {
      out << "<a href=\"#" << EscapeHtml(panel) << "\">" << text << "</a>";
    } else {
      out << text;
    }
    out << "</td>";
  }
  out << "</tr>\n";
}

}  // namespace

std::string ReadableNumber(double value, int digits) {
  char text[48];
  // %g drops trailing zeros, so 0.12 with 4 digits stays 0.12. It changes to an exponent when the
  // whole part needs more digits than asked for: 1234 with 3 digits gives 1.23e+03.
  std::snprintf(text, sizeof text, "%.*g", digits, value);
  return text;
}

void WriteEventTable(const nlohmann::ordered_json& rows,
                     const std::vector<std::string>& panels,
                     std::ostream& out) {
  if (!rows.is_array() || rows.empty()) {
    out << "<p class=\"no-events\">No events in these files.</p>\n";
    return;
  }
  // Columns that no row fills (computed values beside stored ones are
  // rare) are left out.
  std::vector<const Column*> columns;
  for (const Column& column : kColumns) {
    for (const nlohmann::ordered_json& row : rows) {
      if (row.contains(column.field) && !row[column.field].is_null()) {
        // The pointer outlives the loop because kColumns is static. The break keeps a column from
        // being added again for further rows that fill it.
        columns.push_back(&column);
        break;
      }
    }
  }
  out << "<div class=\"table-wrap\"><table class=\"events\">\n<thead><tr>";
  for (const Column* column : columns)
    out << "<th>" << column->heading << "</th>";
  out << "</tr></thead>\n<tbody>\n";
  for (size_t i = 0; i < rows.size(); ++i) {
    // panels may be shorter than rows; the rows beyond its end get an empty id and so no link.
    WriteRow(rows[i], i < panels.size() ? panels[i] : std::string(), columns,
             out);
  }
  out << "</tbody>\n</table></div>\n";
}

}  // namespace report
}  // namespace tool
}  // namespace corvalt
