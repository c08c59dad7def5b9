// Symbolic names of tags and identifier values from the tag dictionary,
// with a readable fallback where the dictionary has no row (GUID
// identifiers are named by GuidIdentifierName of tags/identifier_name.h).
#ifndef CORVALT_TOOL_NAMES_H_
#define CORVALT_TOOL_NAMES_H_

#include <cstdint>
#include <string>

#include "tags/guid.h"
#include "tags/identifier_name.h"

namespace corvalt {
namespace tool {

// The tag's name, or its GUID text when the dictionary lacks it.
std::string TagName(const GUID& tag);
// True when the dictionary has a row for the tag.
bool IsKnownTag(const GUID& tag);

// The name of an integer identifier of the parent tag ("ID_PHASE_AN"), or
// the number as text.
std::string IntIdentifierName(const GUID& parent, int64_t value);
// The name of a physical type code ("ID_PHYS_TYPE_REAL8"), or
// "physical type N".
std::string PhysicalTypeName(int code);
// The storage method bits by name, joined with "|"
// ("ID_SERIES_METHOD_VALUES|ID_SERIES_METHOD_SCALED"); bits without a name
// as a number; "0" for none.
std::string StorageMethodName(int method);

// A name without its family prefix, in lower case, for column headers:
// ShortName("ID_QU_VOLTS", "ID_QU_") is "volts".
std::string ShortName(const std::string& name, const std::string& prefix);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_NAMES_H_
