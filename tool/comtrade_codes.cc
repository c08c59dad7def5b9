// One table per direction pair, so that what export writes convert reads.
#include "tool/comtrade_codes.h"

#include <cctype>

#include "tags/tag_ids.h"
#include "tool/series_labels.h"
#include "writer/identifier_lookup.h"

namespace corvalt {
namespace tool {
namespace {

struct PhaseRow {
  int32_t phase;
  const char* code;
};
// PhaseCode and PhaseOfCode both read this table, so a row added here works in both directions.
constexpr PhaseRow kPhases[] = {
    {ID_PHASE_AN, "A"},  {ID_PHASE_BN, "B"},  {ID_PHASE_CN, "C"},
    {ID_PHASE_NG, "N"},  {ID_PHASE_AB, "AB"}, {ID_PHASE_BC, "BC"},
    {ID_PHASE_CA, "CA"},
};

struct UnitsRow {
  int32_t units;
  const char* code;
};
// UnitsOf ignores case when it searches these codes and takes the first match, so no two may
// differ only in case.
constexpr UnitsRow kUnits[] = {
    {ID_QU_VOLTS, "V"},   {ID_QU_AMPS, "A"},    {ID_QU_WATTS, "W"},
    {ID_QU_VA, "VA"},     {ID_QU_VARS, "var"},  {ID_QU_OHMS, "Ohm"},
    {ID_QU_HERTZ, "Hz"},  {ID_QU_PERCENT, "%"}, {ID_QU_DEGREES, "deg"},
    {ID_QU_SECONDS, "s"},
};

std::string Upper(std::string text) {
  // The cast matters because toupper is undefined for negative values, which a plain char can
  // hold.
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::string PhaseCode(int phase) {
  for (const PhaseRow& row : kPhases) {
    if (row.phase == phase) return row.code;
  }
  return std::string();
}

std::string UnitsCode(int units) {
  for (const UnitsRow& row : kUnits) {
    if (row.units == units) return row.code;
  }
  return UnitsShort(units);
}

int32_t PhaseOfCode(const std::string& code) {
  const std::string upper = Upper(code);
  for (const PhaseRow& row : kPhases) {
    const std::string c = row.code;
    // A single-letter phase also matches with N appended: "an" becomes "AN", which equals "A" plus
    // "N". N itself is excluded, so "NN" gives ID_PHASE_NONE, as does "ABN".
    if (upper == c || (c.size() == 1 && c != "N" && upper == c + "N")) {
      return row.phase;
    }
  }
  return ID_PHASE_NONE;
}

UnitsOfCode UnitsOf(const std::string& code) {
  UnitsOfCode out;
  std::string text = code;
  // Matched with exact case, unlike the table search: "kV" becomes factor 1000 and "V", while "KV"
  // is not scaled.
  if (text == "kV" || text == "kA") {
    out.factor = 1000.0;
    text = text.substr(1);
  }
  for (const UnitsRow& row : kUnits) {
    if (Upper(row.code) == Upper(text)) {
      out.units = row.units;
      return out;
    }
  }
  // The lookup below takes the whole code, not the text without its k, so the factor returns to 1.
  out.factor = 1.0;
  out.units = writer::IntIdentifierNamed(tagQuantityUnitsID, "ID_QU_", code)
                  .value_or(ID_QU_NONE);
  return out;
}

}  // namespace tool
}  // namespace corvalt
