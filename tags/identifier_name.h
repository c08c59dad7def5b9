// The display names of tags and identifier values, shared by every front
// end so that the tool, the Python package and the domain model name a
// value the same way: dictionary names, their short forms for columns, and
// the symbols of quantity units.
#ifndef CORVALT_TAGS_IDENTIFIER_NAME_H_
#define CORVALT_TAGS_IDENTIFIER_NAME_H_

#include <cstdint>
#include <string>

#include "tags/guid.h"

namespace corvalt {

// The dictionary's name of a GUID identifier value ("ID_QC_RMS"), or, when
// no row names the value, its GUID text followed by " (unrecognised)".
std::string GuidIdentifierName(const GUID& value);

// True when a row of the dictionary names the GUID identifier value.
bool IsKnownGuidIdentifier(const GUID& value);

// The dictionary name of a GUID identifier, or empty when it has none.
std::string KnownIdentifierName(const GUID& value);

// "ID_VENDOR_X" by its dictionary name, or the GUID text.
std::string IdentifierText(const GUID& value);

// The name of a GUID identifier given as GUID text (any case, with or
// without braces); empty when the text is no GUID or the dictionary lacks
// it.
std::string GuidTextName(const std::string& text);

// The tag's name, or its GUID text when the dictionary lacks it.
std::string TagName(const GUID& tag);
// True when the dictionary has a row for the tag.
bool IsKnownTag(const GUID& tag);

// The name of an integer identifier of the parent tag ("ID_PHASE_AN"), or
// the number as text.
std::string IntIdentifierName(const GUID& parent, int64_t value);

// The name of an integer identifier of a family ("phase",
// "quantity_measured", "units", "trigger_method", "physical_type"), or
// null when the dictionary has none or the family is not an integer one.
const char* FamilyIdentifierName(const std::string& family, int64_t value);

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

// "AN", "BN", ... in upper case; the number when the phase has no name.
std::string PhaseShort(int phase);
// "voltage", "current", ...; the number when it has no name.
std::string QuantityMeasuredShort(int quantity);
// "waveform", "valuelog", ...; empty when the GUID has no name.
std::string QuantityTypeShort(const GUID& type);
// "rms", "spectra_hgroup", ...; empty when the GUID has no name.
std::string CharacteristicShort(const GUID& characteristic);
// "volts", "amps", ...; the number when the units have no name.
std::string UnitsShort(int units);
// "V", "A", "Hz", "%", ...; empty when the units have no symbol or no name.
std::string UnitsSymbol(int units);

// The dictionary's name of a value of the tag that the dictionary calls
// tagName ("tagPhaseID"): value is decimal text for the tags with integer
// values, GUID text (either case, braces allowed) for those with GUID
// values. Null when the tag is unknown, the text is neither form, or no
// row of that tag names the value.
const char* IdentifierValueName(const std::string& tagName,
                                const std::string& value);

}  // namespace corvalt

#endif  // CORVALT_TAGS_IDENTIFIER_NAME_H_
