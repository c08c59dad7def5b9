// Symbols as SI writes them where SI has one; the others as engineers
// write them (pu, rpm, cycles).
#include "reader/unit_symbols.h"

#include "tags/tag_ids.h"

namespace corvalt {
namespace reader {
namespace {

// Finds a unit's symbol by scanning one constant table. UnitSymbol and KnownUnits both go through
// Find, so a new row serves both.
struct UnitRow {
  int units;
  const char* symbol;
};

// Symbols outside ASCII are spelled as UTF-8 bytes, independent of the source file's encoding. The
// degree Celsius literal is split because a hex escape takes in every hex digit after it, and C is
// one.
constexpr UnitRow kUnits[] = {
    {ID_QU_NONE, ""},
    {ID_QU_TIMESTAMP, "timestamp"},
    {ID_QU_SECONDS, "s"},
    {ID_QU_CYCLES, "cycles"},
    {ID_QU_VOLTS, "V"},
    {ID_QU_AMPS, "A"},
    {ID_QU_VA, "VA"},
    {ID_QU_WATTS, "W"},
    {ID_QU_VARS, "var"},
    {ID_QU_OHMS, "\xCE\xA9"},  // Ω
    {ID_QU_SIEMENS, "S"},
    {ID_QU_VOLTSPERAMP, "V/A"},
    {ID_QU_JOULES, "J"},
    {ID_QU_HERTZ, "Hz"},
    {ID_QU_CELCIUS,
     "\xC2\xB0"
     "C"},                        // °C
    {ID_QU_DEGREES, "\xC2\xB0"},  // °
    {ID_QU_DB, "dB"},
    {ID_QU_PERCENT, "%"},
    {ID_QU_PERUNIT, "pu"},
    {ID_QU_SAMPLES, "samples"},
    {ID_QU_VARHOURS, "varh"},
    {ID_QU_WATTHOURS, "Wh"},
    {ID_QU_VAHOURS, "VAh"},
    {ID_QU_MPS, "m/s"},
    {ID_QU_MPH, "mph"},
    {ID_QU_BARS, "bar"},
    {ID_QU_PASCALS, "Pa"},
    {ID_QU_NEWTONS, "N"},
    {ID_QU_NEWTONMETERS, "N\xC2\xB7m"},  // N·m
    {ID_QU_RPM, "rpm"},
    {ID_QU_RADPERSEC, "rad/s"},
    {ID_QU_METERS, "m"},
    {ID_QU_WEBERTURNS, "Wb-turn"},
    {ID_QU_TESLAS, "T"},
    {ID_QU_WEBERS, "Wb"},
    {ID_QU_VOLTSPERVOLT, "V/V"},
    {ID_QU_AMPSPERAMP, "A/A"},
    {ID_QU_AMPSPERVOLT, "A/V"},
};

const UnitRow* Find(int units) {
  for (const UnitRow& row : kUnits) {
    if (row.units == units) return &row;
  }
  return nullptr;
}

}  // namespace

// An empty result is ambiguous, as ID_QU_NONE has an empty symbol of its own; KnownUnits tells the
// two cases apart.
std::string UnitSymbol(int units) {
  const UnitRow* row = Find(units);
  return row == nullptr ? std::string() : row->symbol;
}

bool KnownUnits(int units) { return Find(units) != nullptr; }

}  // namespace reader
}  // namespace corvalt
