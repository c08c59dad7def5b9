// The dictionary names of the identifier values a Python host sees, by
// family ("phase", "units", "value_type", ...).
#ifndef CORVALT_PYTHON_NATIVE_IDENTIFIER_NAMES_H_
#define CORVALT_PYTHON_NATIVE_IDENTIFIER_NAMES_H_

#include <cstdint>
#include <string>

namespace corvalt {
namespace python {

// The name of an integer identifier of the family ("phase",
// "quantity_measured", "units", "trigger_method", "physical_type"), or
// null when the dictionary has none or the family is not an integer one.
const char* IntIdentifierName(const std::string& family, int64_t value);

// The name of a GUID identifier given as GUID text (any case, with or
// without braces), as every front end names it; empty when the text is no
// GUID or the dictionary lacks it (the package then keeps the text).
std::string GuidTextName(const std::string& text);

}  // namespace python
}  // namespace corvalt

#endif  // CORVALT_PYTHON_NATIVE_IDENTIFIER_NAMES_H_
