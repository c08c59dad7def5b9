// Tests of the EN 50160 summary of the report page.
#include "tool/report/summary_table.h"

#include <gtest/gtest.h>

#include <sstream>

namespace corvalt {
namespace tool {
namespace report {
namespace {

// Feeds WriteSummary small JSON values and searches the HTML it writes for fragments, so the tests
// depend on exact attribute order and quoting. The first test covers a full summary with one
// passing and one failing row, a null phase and two missing quantities. The second covers the
// branch where there is no summary.
TEST(WriteSummary, OneRowPerCheckAndMissingQuantitiesApart) {
  const nlohmann::ordered_json summary = nlohmann::ordered_json::parse(R"({
    "period": {"start": "2022-09-21T00:00:00", "end": "2022-09-28T00:00:00",
               "longer_intervals": [{"file": "a.pqd"}]},
    "rows": [
      {"week": "2022-09-19", "quantity": "voltage", "phase": "AN", "criterion": "95 % within ±10 %",
       "required_percent": 95, "within_percent": 95.0, "intervals": 1008,
       "pass": true},
      {"week": "2022-09-19", "quantity": "frequency", "phase": null,
       "criterion": "99.5 % within ±1 %", "required_percent": 99.5,
       "within_percent": 99.40476, "intervals": 1008, "pass": false}],
    "missing": ["flicker", "unbalance"]})");
  std::ostringstream out;
  WriteSummary(summary, "unused", out);
  const std::string html = out.str();
  EXPECT_NE(html.find("<tr class=\"check pass\">"), std::string::npos);
  EXPECT_NE(html.find("<tr class=\"check fail\">"), std::string::npos);
  // Checks both forms of the number at once: the attribute keeps 99.40476 while the text beside it
  // is rounded to 99.4.
  EXPECT_NE(html.find("data-value=\"99.40476\">99.4 %"), std::string::npos);
  EXPECT_NE(html.find("<span class=\"missing-quantity\">flicker</span>"),
            std::string::npos);
  // The note must not appear when there is a summary object.
  EXPECT_EQ(html.find("unused"), std::string::npos);
  EXPECT_NE(html.find("<td data-field=\"week\">2022-09-19</td>"),
            std::string::npos);
  // The full stop follows the end time directly because this period has no nominal_voltage. The 1
  // is the length of the longer_intervals array.
  EXPECT_NE(html.find("From 2022-09-21T00:00:00 to 2022-09-28T00:00:00. 1 "
                      "series stored at intervals longer than ten minutes"),
            std::string::npos);
}

TEST(WriteSummary, WithoutASummaryShowsHowToAskForIt) {
  std::ostringstream out;
  // nullptr converts to a JSON null, which is not an object.
  WriteSummary(nullptr, "give --nominal V", out);
  EXPECT_NE(out.str().find("give --nominal V"), std::string::npos);
  EXPECT_EQ(out.str().find("<table"), std::string::npos);
}

}  // namespace
}  // namespace report
}  // namespace tool
}  // namespace corvalt
