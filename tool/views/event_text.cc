// One wording of an event row for every command that shows one.
#include "tool/views/event_text.h"

#include <cstdio>

#include "tags/identifier_name.h"

namespace corvalt {
namespace tool {
namespace {

// Words the fields of an event row once, for plain text and for JSON. The text functions return an
// empty optional where the row has no value, and each output marks that in its own way:
// OptionalNumber and OptionalText turn it into a JSON null, CategoryShort and Rounded into "-".
// EventRowJson builds on the same functions, so a verdict reads alike in both outputs.
Json OptionalNumber(const std::optional<double>& value) {
  return value ? JsonNumber(*value) : Json(nullptr);
}

Json OptionalText(const std::optional<std::string>& value) {
  return value ? Json(*value) : Json(nullptr);
}

}  // namespace

std::optional<std::string> CategoryName(const analysis::EventRow& row) {
  if (!row.category) return std::nullopt;
  return IdentifierText(*row.category);
}

std::string CategoryShort(const analysis::EventRow& row) {
  const std::optional<std::string> name = CategoryName(row);
  return name ? ShortName(*name, "ID_DISTURB_1159_") : "-";
}

std::optional<std::string> IticText(const analysis::EventRow& row) {
  // Tests whether a verdict is present, not what it says: a stored false goes on to become
  // "outside".
  if (!row.itic) return std::nullopt;
  return std::string(*row.itic ? "inside" : "outside");
}

std::optional<std::string> SemiText(const analysis::EventRow& row) {
  if (!row.semiF47) return std::nullopt;
  return std::string(*row.semiF47 ? "pass" : "fail");
}

std::optional<std::string> ReferenceSourceText(const analysis::EventRow& row) {
  // The enum has its own value for no reference; returning empty here makes it a null in the JSON
  // instead of a name.
  if (row.referenceSource == analysis::ReferenceSource::kNone) {
    return std::nullopt;
  }
  return std::string(analysis::ReferenceSourceName(row.referenceSource));
}

std::string EventTimeText(const analysis::EventRow& row, Epoch epoch) {
  return FormatTimestampPlus(row.time, row.offset, epoch);
}

std::string Rounded(const std::optional<double>& value, int decimals) {
  if (!value) return "-";
  // snprintf stays within the buffer, so text beyond 63 characters is cut. With one decimal, 47.68
  // becomes "47.7".
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, *value);
  return text;
}

Json EventRowJson(const analysis::EventRow& row, Epoch epoch) {
  // Every key is set for every row, with null for an absent value, so consumers see the same
  // fields throughout. Numbers go in without passing through Rounded, and computed values have
  // keys of their own beside residual_percent and duration_s.
  Json item;
  item["file"] = row.file;
  item["observation"] = row.observation;
  item["time"] = EventTimeText(row, epoch);
  item["category"] = OptionalText(CategoryName(row));
  item["channels"] = row.channels;
  item["phases"] = row.phases;
  item["worst_phase"] = OptionalText(row.worstPhase);
  item["residual_percent"] = OptionalNumber(row.residualPercent);
  item["reference"] = OptionalNumber(row.reference);
  item["reference_source"] = OptionalText(ReferenceSourceText(row));
  item["magnitude"] = OptionalNumber(row.magnitude);
  item["duration_s"] = OptionalNumber(row.durationS);
  item["source"] = analysis::EventSourceName(row.source);
  item["computed_residual_percent"] =
      OptionalNumber(row.computedResidualPercent);
  item["computed_duration_s"] = OptionalNumber(row.computedDurationS);
  item["itic"] = OptionalText(IticText(row));
  item["semi_f47"] = OptionalText(SemiText(row));
  return item;
}

}  // namespace tool
}  // namespace corvalt
