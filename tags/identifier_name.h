// The display name of an identifier value, shared by every front end so
// that the tool and the Python package name a value the same way.
#ifndef CORVALT_TAGS_IDENTIFIER_NAME_H_
#define CORVALT_TAGS_IDENTIFIER_NAME_H_

#include <string>

#include "tags/guid.h"

namespace corvalt {

// The dictionary's name of a GUID identifier value ("ID_QC_RMS"), or, when
// no row names the value, its GUID text followed by " (unrecognised)".
std::string GuidIdentifierName(const GUID& value);

// True when a row of the dictionary names the GUID identifier value.
bool IsKnownGuidIdentifier(const GUID& value);

// The dictionary's name of a value of the tag that the dictionary calls
// tagName ("tagPhaseID"): value is decimal text for the tags with integer
// values, GUID text (either case, braces allowed) for those with GUID
// values. Null when the tag is unknown, the text is neither form, or no
// row of that tag names the value.
const char* IdentifierValueName(const std::string& tagName,
                                const std::string& value);

}  // namespace corvalt

#endif  // CORVALT_TAGS_IDENTIFIER_NAME_H_
