// TagDictionary: the symbolic names of the format's tags and identifier
// values, built when the library loads and read-only afterwards.
#ifndef CORVALT_TAGS_TAG_DICTIONARY_H_
#define CORVALT_TAGS_TAG_DICTIONARY_H_

#include <cstdint>
#include <vector>

#include "tags/guid.h"

namespace corvalt {

struct TagRow {
  const char* name;
  GUID tag;
};
struct GuidIdentifierRow {
  const char* name;
  GUID parent;
  GUID value;
};
struct IntIdentifierRow {
  const char* name;
  GUID parent;
  int32_t value;
};
struct PhysicalTypeRow {
  const char* name;
  int32_t code;
};

class TagDictionary {
 public:
  // The one dictionary of the library, built while the library loads (or
  // at the first call, should a static initialiser ask earlier) and
  // destroyed at unload.
  static const TagDictionary& Instance();

  // The tag's row, or null.
  const TagRow* FindTag(const GUID& tag) const;
  // The tag's name, or "< Unrecognized >"; never null.
  const char* LookupTagName(const GUID& tag) const;
  // The name of an integer identifier of the parent tag, or null.
  const char* LookupIntIdentifier(const GUID& parent, int32_t value) const;
  // The row of a GUID identifier value, or null.
  const GuidIdentifierRow* FindGuidIdentifier(const GUID& value) const;
  // The name of a GUID identifier value, or null.
  const char* LookupGuidIdentifier(const GUID& value) const;
  // The name of a physical type code, or null.
  const char* LookupPhysicalType(int32_t code) const;

  // The tables: tags ascending by tag, GUID identifiers by value, integer
  // identifiers by parent tag then value, physical types by code.
  const std::vector<TagRow>& Tags() const { return tags; }
  const std::vector<GuidIdentifierRow>& GuidIdentifiers() const {
    return guidIdentifiers;
  }
  const std::vector<IntIdentifierRow>& IntIdentifiers() const {
    return intIdentifiers;
  }
  const std::vector<PhysicalTypeRow>& PhysicalTypes() const {
    return physicalTypes;
  }

  TagDictionary(const TagDictionary&) = delete;
  TagDictionary& operator=(const TagDictionary&) = delete;

 private:
  // Builds and sorts the tables; only Instance() makes one.
  TagDictionary();

  std::vector<TagRow> tags;
  std::vector<GuidIdentifierRow> guidIdentifiers;
  std::vector<IntIdentifierRow> intIdentifiers;
  std::vector<PhysicalTypeRow> physicalTypes;
};

}  // namespace corvalt

#endif  // CORVALT_TAGS_TAG_DICTIONARY_H_
