// The texts of an event row that the events, show and info commands
// share: its category, verdicts and reference source, and the row as
// JSON with the events command's field names.
#ifndef CORVALT_TOOL_EVENT_TEXT_H_
#define CORVALT_TOOL_EVENT_TEXT_H_

#include <optional>
#include <string>

#include "analysis/event_listing.h"
#include "tool/formats/json_output.h"
#include "tool/time_format.h"

namespace corvalt {
namespace tool {

// The category's identifier name; empty when the row has none.
std::optional<std::string> CategoryName(const analysis::EventRow& row);
// "ID_DISTURB_1159_SHORTDUR_INSTANT_SAG" as "shortdur_instant_sag", or "-".
std::string CategoryShort(const analysis::EventRow& row);
// "inside"/"outside" and "pass"/"fail"; empty when not judged.
std::optional<std::string> IticText(const analysis::EventRow& row);
std::optional<std::string> SemiText(const analysis::EventRow& row);
// "stored", "nominal", "pre-event"; empty without a reference.
std::optional<std::string> ReferenceSourceText(const analysis::EventRow& row);
// The row's time in ISO 8601.
std::string EventTimeText(const analysis::EventRow& row, Epoch epoch);
// A number rounded for reading ("47.7"); "-" when absent.
std::string Rounded(const std::optional<double>& value, int decimals);

// The row with the events command's field names, in its order.
Json EventRowJson(const analysis::EventRow& row, Epoch epoch);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_EVENT_TEXT_H_
