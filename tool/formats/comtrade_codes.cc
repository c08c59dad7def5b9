// The units' symbols are the units table's, so that what export writes
// convert reads, and both name units as every front end does.
#include "tool/formats/comtrade_codes.h"

#include <cctype>

#include "tags/identifier_name.h"
#include "tags/tag_ids.h"
#include "tags/units_table.h"
#include "writer/identifier_lookup.h"

namespace corvalt {
namespace tool {
namespace {

struct PhaseRow {
  int32_t phase;
  const char* code;
};
constexpr PhaseRow kPhases[] = {
    {ID_PHASE_AN, "A"},  {ID_PHASE_BN, "B"},  {ID_PHASE_CN, "C"},
    {ID_PHASE_NG, "N"},  {ID_PHASE_AB, "AB"}, {ID_PHASE_BC, "BC"},
    {ID_PHASE_CA, "CA"},
};

// COMTRADE texts are ASCII: the units whose symbol is not are written
// the way recorders write them.
struct AsciiUnits {
  int32_t units;
  const char* code;
};
constexpr AsciiUnits kAsciiUnits[] = {
    {ID_QU_OHMS, "Ohm"}, {ID_QU_DEGREES, "deg"}, {ID_QU_CELCIUS, "degC"}};

bool IsAscii(const char* text) {
  for (; *text != 0; ++text) {
    if (static_cast<unsigned char>(*text) >= 0x80) return false;
  }
  return true;
}

std::string Upper(std::string text) {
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
  for (const AsciiUnits& row : kAsciiUnits) {
    if (row.units == units) return row.code;
  }
  const UnitsRow* row = FindUnits(units);
  if (row != nullptr && row->symbol[0] != 0 && IsAscii(row->symbol)) {
    return row->symbol;
  }
  return UnitsShort(units);
}

int32_t PhaseOfCode(const std::string& code) {
  const std::string upper = Upper(code);
  for (const PhaseRow& row : kPhases) {
    const std::string c = row.code;
    if (upper == c || (c.size() == 1 && c != "N" && upper == c + "N")) {
      return row.phase;
    }
  }
  return ID_PHASE_NONE;
}

UnitsOfCode UnitsOf(const std::string& code) {
  UnitsOfCode out;
  std::string text = code;
  if (text == "kV" || text == "kA") {
    out.factor = 1000.0;
    text = text.substr(1);
  }
  for (const AsciiUnits& row : kAsciiUnits) {
    if (Upper(row.code) == Upper(text)) {
      out.units = row.units;
      return out;
    }
  }
  // Symbols by their case first ("S" siemens, "s" seconds), then in any.
  for (const bool exact : {true, false}) {
    for (const UnitsRow& row : UnitsRows()) {
      if (row.symbol[0] == 0) continue;
      if (exact ? text == row.symbol : Upper(text) == Upper(row.symbol)) {
        out.units = row.value;
        return out;
      }
    }
  }
  out.factor = 1.0;
  out.units = writer::IntIdentifierNamed(tagQuantityUnitsID, "ID_QU_", code)
                  .value_or(ID_QU_NONE);
  return out;
}

}  // namespace tool
}  // namespace corvalt
