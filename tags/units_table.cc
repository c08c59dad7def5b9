// Symbols are the SI ones where the units have one, the customary ones
// elsewhere (pu, rpm, mph); counts, timestamps and "none" have no symbol.
#include "tags/units_table.h"

#include "tags/tag_ids.h"

namespace corvalt {

// Builds the quantity-unit rows once and finds a row by its value with a linear scan. The macro
// takes each identifier a single time and uses it as both number and text, so value and name
// cannot drift apart; # keeps the argument's spelling, giving "ID_QU_VOLTS" even where the
// identifier is itself a macro.
#define CORVALT_UNITS_ROW(id, symbol) \
  { id, #id, symbol }

const std::vector<UnitsRow>& UnitsRows() {
  // Built on the first call and constant after it, so row pointers handed out stay valid until
  // static destruction. Symbols can repeat (weber-turns and webers both give Wb), so a symbol
  // cannot serve as a key.
  static const std::vector<UnitsRow> kRows = {
      CORVALT_UNITS_ROW(ID_QU_NONE, ""),
      CORVALT_UNITS_ROW(ID_QU_SECONDS, "s"),
      CORVALT_UNITS_ROW(ID_QU_TIMESTAMP, ""),
      CORVALT_UNITS_ROW(ID_QU_CYCLES, "cycles"),
      CORVALT_UNITS_ROW(ID_QU_VOLTS, "V"),
      CORVALT_UNITS_ROW(ID_QU_AMPS, "A"),
      CORVALT_UNITS_ROW(ID_QU_VA, "VA"),
      CORVALT_UNITS_ROW(ID_QU_WATTS, "W"),
      CORVALT_UNITS_ROW(ID_QU_VARS, "var"),
      CORVALT_UNITS_ROW(ID_QU_OHMS, "\xce\xa9"),  // Ω
      CORVALT_UNITS_ROW(ID_QU_SIEMENS, "S"),
      CORVALT_UNITS_ROW(ID_QU_VOLTSPERAMP, "V/A"),
      CORVALT_UNITS_ROW(ID_QU_JOULES, "J"),
      CORVALT_UNITS_ROW(ID_QU_HERTZ, "Hz"),
      CORVALT_UNITS_ROW(ID_QU_CELCIUS,
                        "\xc2\xb0"
                        "C"),                        // °C
      CORVALT_UNITS_ROW(ID_QU_DEGREES, "\xc2\xb0"),  // °
      CORVALT_UNITS_ROW(ID_QU_DB, "dB"),
      CORVALT_UNITS_ROW(ID_QU_PERCENT, "%"),
      CORVALT_UNITS_ROW(ID_QU_PERUNIT, "pu"),
      CORVALT_UNITS_ROW(ID_QU_SAMPLES, ""),
      CORVALT_UNITS_ROW(ID_QU_VARHOURS, "varh"),
      CORVALT_UNITS_ROW(ID_QU_WATTHOURS, "Wh"),
      CORVALT_UNITS_ROW(ID_QU_VAHOURS, "VAh"),
      CORVALT_UNITS_ROW(ID_QU_MPS, "m/s"),
      CORVALT_UNITS_ROW(ID_QU_MPH, "mph"),
      CORVALT_UNITS_ROW(ID_QU_BARS, "bar"),
      CORVALT_UNITS_ROW(ID_QU_PASCALS, "Pa"),
      CORVALT_UNITS_ROW(ID_QU_NEWTONS, "N"),
      CORVALT_UNITS_ROW(ID_QU_NEWTONMETERS, "N m"),
      CORVALT_UNITS_ROW(ID_QU_RPM, "rpm"),
      CORVALT_UNITS_ROW(ID_QU_RADPERSEC, "rad/s"),
      CORVALT_UNITS_ROW(ID_QU_METERS, "m"),
      CORVALT_UNITS_ROW(ID_QU_WEBERTURNS, "Wb"),
      CORVALT_UNITS_ROW(ID_QU_TESLAS, "T"),
      CORVALT_UNITS_ROW(ID_QU_WEBERS, "Wb"),
      CORVALT_UNITS_ROW(ID_QU_VOLTSPERVOLT, "V/V"),
      CORVALT_UNITS_ROW(ID_QU_AMPSPERAMP, "A/A"),
      CORVALT_UNITS_ROW(ID_QU_AMPSPERVOLT, "A/V"),
  };
  return kRows;
}

#undef CORVALT_UNITS_ROW

// Row values are widened to 64 bits for the comparison, so 4294967296 matches nothing instead of
// being cut to 0.
const UnitsRow* FindUnits(int64_t value) {
  for (const UnitsRow& row : UnitsRows()) {
    // The loop variable must stay a reference: this address is the table's own row, not a copy's.
    if (row.value == value) return &row;
  }
  return nullptr;
}

}  // namespace corvalt
