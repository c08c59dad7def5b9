// The one table of quantity units: each tagQuantityUnitsID value with its
// identifier name and the symbol a reader of the values writes after them
// (V, A, Hz, %, s, ...). The dictionary takes its units rows from here.
#ifndef CORVALT_TAGS_UNITS_TABLE_H_
#define CORVALT_TAGS_UNITS_TABLE_H_

#include <cstdint>
#include <vector>

namespace corvalt {

struct UnitsRow {
  int32_t value;
  const char* name;    // "ID_QU_VOLTS"
  const char* symbol;  // "V"; empty where the quantity has none
};

// Every row, in the order of the identifier values' declaration.
const std::vector<UnitsRow>& UnitsRows();

// The row of a units value, or null when the format names none.
const UnitsRow* FindUnits(int64_t value);

}  // namespace corvalt

#endif  // CORVALT_TAGS_UNITS_TABLE_H_
