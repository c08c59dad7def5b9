// Tests of the events table of the report page.
#include "tool/report/event_table.h"

#include <gtest/gtest.h>

#include <sstream>

namespace corvalt {
namespace tool {
namespace report {
namespace {

// Checks the events table by writing it to a string and searching for exact pieces of HTML. The
// two rows differ on purpose: the first has a category, failing verdicts and a panel, the second a
// null category, passing verdicts and no panel. They also carry channels, a key for which the
// table has no column. The remaining tests cover an empty list and the rounding of numbers.
const nlohmann::ordered_json kRows = nlohmann::ordered_json::parse(R"([
  {"file": "a.pqd", "observation": 3, "time": "2022-09-21T10:00:00.000000",
   "category": "ID_DISTURB_1159_SHORTDUR_INSTANT_SAG",
   "channels": ["Va", "Vb"], "phases": ["AN", "BN"], "worst_phase": "AN",
   "residual_percent": 47.71234, "reference": 230, "reference_source": "stored",
   "magnitude": 109.7, "duration_s": 0.12, "source": "stored",
   "itic": "outside", "semi_f47": "fail"},
  {"file": "b.pqd", "observation": 0, "time": "2022-09-21T11:00:00.000000",
   "category": null, "channels": ["Va"], "phases": ["AN"], "worst_phase": "AN",
   "residual_percent": 85.0, "reference": 230, "reference_source": "nominal",
   "magnitude": 195.5, "duration_s": 0.04, "source": "computed",
   "itic": "inside", "semi_f47": "pass"}
])");

TEST(WriteEventTable, OneRowPerEventWithExactValuesAndLinks) {
  std::ostringstream out;
  // The ids match the rows by index: row 0 links to event-0, and the empty id leaves row 1 without
  // a link.
  WriteEventTable(kRows, {"event-0", ""}, out);
  const std::string html = out.str();
  size_t rows = 0;
  // Searching on from at + 1 steps past the match just found; from at the loop would find the same
  // row forever.
  for (size_t at = html.find("<tr class=\"event\">"); at != std::string::npos;
       at = html.find("<tr class=\"event\">", at + 1)) {
    ++rows;
  }
  EXPECT_EQ(rows, 2u);
  // The shown text is rounded to 3 digits while data-value keeps 47.71234.
  EXPECT_NE(html.find("<td data-field=\"residual_percent\" "
                      "data-value=\"47.71234\">47.7 %</td>"),
            std::string::npos);
  EXPECT_NE(html.find("<a href=\"#event-0\">2022-09-21T10:00:00.000000</a>"),
            std::string::npos);
  EXPECT_NE(html.find("<td data-field=\"phases\">AN, BN</td>"),
            std::string::npos);
  EXPECT_NE(html.find("<td data-field=\"itic\" class=\"fail\">outside</td>"),
            std::string::npos);
  // Comes from the second row; the first one fails this verdict.
  EXPECT_NE(html.find("<td data-field=\"semi_f47\" class=\"pass\">pass</td>"),
            std::string::npos);
  // Four digits are an upper limit, so 0.12 is not padded to 0.1200.
  EXPECT_NE(html.find("<td data-field=\"duration_s\" data-value=\"0.12\">"
                      "0.12 s</td>"),
            std::string::npos);
  // No row has computed values beside stored ones: no such column.
  EXPECT_EQ(html.find("computed_residual_percent"), std::string::npos);
}

TEST(WriteEventTable, SaysSoWhenThereAreNone) {
  std::ostringstream out;
  // An empty array takes the early return, which writes a paragraph in place of the table.
  WriteEventTable(nlohmann::ordered_json::array(), {}, out);
  EXPECT_NE(out.str().find("No events"), std::string::npos);
}

TEST(ReadableNumber, WritesEverydayNumbers) {
  EXPECT_EQ(ReadableNumber(47.71234, 3), "47.7");
  EXPECT_EQ(ReadableNumber(0.125, 4), "0.125");
  EXPECT_EQ(ReadableNumber(5.5, 4), "5.5");
}

}  // namespace
}  // namespace report
}  // namespace tool
}  // namespace corvalt
