// The EN 50160 summary as JSON.
#include "tool/views/summary_json.h"

#include <cmath>

namespace corvalt {
namespace tool {

using analysis::ComplianceReport;
using analysis::ComplianceRow;

// The date of the week's Monday.
std::string WeekText(int64_t week, Epoch epoch) {
  // The first ten characters of the ISO text are the date, as in "2022-09-19"; the time after it
  // is cut off.
  return FormatDaySeconds(week, 0.0, epoch).substr(0, 10);
}

std::string DaysText(double days, Epoch epoch) {
  const double day = std::floor(days);
  return FormatDaySeconds(int64_t(day), (days - day) * 86400.0, epoch);
}

namespace {

// An empty phase is written as null, so a consumer need not treat an empty string as a special
// name.
Json PhaseJson(const std::string& phase) {
  return phase.empty() ? Json(nullptr) : Json(phase);
}

}  // namespace

Json SummaryJson(const ComplianceReport& report, Epoch epoch) {
  Json period;
  period["start"] = DaysText(report.start, epoch);
  period["end"] = DaysText(report.end, epoch);
  period["nominal_voltage"] = JsonNumber(report.nominalVoltage);
  period["nominal_frequency"] = JsonNumber(report.nominalFrequency);
  // Created as an array so that a report with nothing flagged still writes [] here; rows below
  // does the same.
  Json flagged = Json::array();
  for (const analysis::FlaggedSeries& f : report.flagged) {
    flagged.push_back({{"file", f.file},
                       {"observation", f.observation},
                       {"quantity", analysis::QuantityName(f.key.quantity)},
                       {"phase", PhaseJson(f.key.phase)},
                       {"interval_s", JsonNumber(f.intervalS)}});
  }
  period["longer_intervals"] = flagged;
  Json rows = Json::array();
  for (const ComplianceRow& row : report.rows) {
    // Percentages pass through JsonNumber, while the criterion, interval count and verdict are
    // copied from the row as they stand.
    rows.push_back({{"week", WeekText(row.week, epoch)},
                    {"quantity", analysis::QuantityName(row.quantity)},
                    {"phase", PhaseJson(row.phase)},
                    {"criterion", row.criterion},
                    {"required_percent", JsonNumber(row.requiredPercent)},
                    {"within_percent", JsonNumber(row.withinPercent)},
                    {"intervals", row.intervals},
                    {"pass", row.pass}});
  }
  Json doc;
  doc["period"] = period;
  doc["rows"] = rows;
  doc["missing"] = report.missing;
  return doc;
}

}  // namespace tool
}  // namespace corvalt
