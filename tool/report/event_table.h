// The HTML table of a report's events: one row per event, as
// `corvalt events` lists them, each cell carrying its field name and its
// exact value, and a link to the event's panels where the page has them.
#ifndef CORVALT_TOOL_REPORT_EVENT_TABLE_H_
#define CORVALT_TOOL_REPORT_EVENT_TABLE_H_

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

namespace corvalt {
namespace tool {
namespace report {

// rows: the objects of `corvalt events --format json`. panels[i] is the id
// of row i's panels, or empty when it has none.
void WriteEventTable(const nlohmann::ordered_json& rows,
                     const std::vector<std::string>& panels, std::ostream& out);

// A number for reading: `digits` significant digits, no exponent for
// everyday magnitudes ("47.7", "0.125", "5.5").
std::string ReadableNumber(double value, int digits);

}  // namespace report
}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_REPORT_EVENT_TABLE_H_
