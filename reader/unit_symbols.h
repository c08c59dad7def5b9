// The symbols of the quantity units, the one table every front end names
// units by: "V", "A", "Hz", "%", "s", "W", "var", "VA" and the rest.
#ifndef CORVALT_READER_UNIT_SYMBOLS_H_
#define CORVALT_READER_UNIT_SYMBOLS_H_

#include <string>

namespace corvalt {
namespace reader {

// The symbol of a tagQuantityUnitsID value; empty for ID_QU_NONE and for
// values the table does not know.
std::string UnitSymbol(int units);

// Whether the table knows the value (ID_QU_NONE included).
bool KnownUnits(int units);

}  // namespace reader
}  // namespace corvalt

#endif  // CORVALT_READER_UNIT_SYMBOLS_H_
