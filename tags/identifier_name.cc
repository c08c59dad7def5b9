// Display names of identifier values, from the tag dictionary.
#include "tags/identifier_name.h"

#include "tags/tag_dictionary.h"

namespace corvalt {

std::string GuidIdentifierName(const GUID& value) {
  const char* name = TagDictionary::Instance().LookupGuidIdentifier(value);
  return name != nullptr ? std::string(name)
                         : FormatGuid(value) + " (unrecognised)";
}

bool IsKnownGuidIdentifier(const GUID& value) {
  return TagDictionary::Instance().LookupGuidIdentifier(value) != nullptr;
}

}  // namespace corvalt
