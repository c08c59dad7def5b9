// Lookups in the library's one tag dictionary, which is complete before
// the extension module is imported.
#include "python/native/identifier_names.h"

#include <map>

#include "tags/guid.h"
#include "tags/identifier_name.h"
#include "tags/tag_dictionary.h"
#include "tags/tag_ids.h"

namespace corvalt {
namespace python {

namespace {

// The tag whose integer values each family names.
const GUID* ParentOf(const std::string& family) {
  static const std::map<std::string, GUID> kParents = {
      {"phase", tagPhaseID},
      {"quantity_measured", tagQuantityMeasuredID},
      {"units", tagQuantityUnitsID},
      {"trigger_method", tagTriggerMethodID},
  };
  auto found = kParents.find(family);
  return found == kParents.end() ? nullptr : &found->second;
}

}  // namespace

const char* IntIdentifierName(const std::string& family, int64_t value) {
  if (value < INT32_MIN || value > INT32_MAX) return nullptr;
  const TagDictionary& dictionary = TagDictionary::Instance();
  if (family == "physical_type") {
    return dictionary.LookupPhysicalType(int32_t(value));
  }
  const GUID* parent = ParentOf(family);
  if (parent == nullptr) return nullptr;
  return dictionary.LookupIntIdentifier(*parent, int32_t(value));
}

std::string GuidTextName(const std::string& text) {
  GUID value;
  if (!ParseGuid(text, &value) || !IsKnownGuidIdentifier(value)) return {};
  return GuidIdentifierName(value);
}

}  // namespace python
}  // namespace corvalt
