// The EN 50160 summary as data, as `corvalt summary --format json` writes
// it and the report page shows it, with the texts of its weeks and times.
#ifndef CORVALT_TOOL_VIEWS_SUMMARY_JSON_H_
#define CORVALT_TOOL_VIEWS_SUMMARY_JSON_H_

#include <cstdint>
#include <string>

#include "analysis/compliance.h"
#include "tool/formats/json_output.h"
#include "tool/time_format.h"

namespace corvalt {
namespace tool {

// The date of the week's Monday ("2022-09-19").
std::string WeekText(int64_t week, Epoch epoch);

// Fractional days in ISO 8601.
std::string DaysText(double days, Epoch epoch);

// {"period": {...}, "rows": [...], "missing": [...]}.
Json SummaryJson(const analysis::ComplianceReport& report, Epoch epoch);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_VIEWS_SUMMARY_JSON_H_
