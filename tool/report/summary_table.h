// The HTML of a report's EN 50160 summary: one row per check as
// `corvalt summary` gives them, the quantities the files do not hold
// listed as missing (never as passed), or a note saying how to ask for it.
#ifndef CORVALT_TOOL_REPORT_SUMMARY_TABLE_H_
#define CORVALT_TOOL_REPORT_SUMMARY_TABLE_H_

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

namespace corvalt {
namespace tool {
namespace report {

// summary: `corvalt summary --format json`'s object, or null, in which
// case `note` is shown instead.
void WriteSummary(const nlohmann::ordered_json& summary,
                  const std::string& note, std::ostream& out);

}  // namespace report
}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_REPORT_SUMMARY_TABLE_H_
