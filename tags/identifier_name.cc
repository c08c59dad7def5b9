// Display names of identifier values, from the tag dictionary.
#include "tags/identifier_name.h"

#include <charconv>
#include <cstdint>

#include "tags/tag_dictionary.h"

namespace corvalt {

namespace {

const TagRow* TagNamed(const std::string& name) {
  for (const TagRow& row : TagDictionary::Instance().Tags()) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

// Plain decimal text, an optional minus and digits only, in 32 bits.
bool ParseDecimal(const std::string& text, int32_t* out) {
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, *out);
  return !text.empty() && error == std::errc() && stop == end;
}

}  // namespace

std::string GuidIdentifierName(const GUID& value) {
  const char* name = TagDictionary::Instance().LookupGuidIdentifier(value);
  return name != nullptr ? std::string(name)
                         : FormatGuid(value) + " (unrecognised)";
}

bool IsKnownGuidIdentifier(const GUID& value) {
  return TagDictionary::Instance().LookupGuidIdentifier(value) != nullptr;
}

const char* IdentifierValueName(const std::string& tagName,
                                const std::string& value) {
  const TagRow* tag = TagNamed(tagName);
  if (tag == nullptr) return nullptr;
  const TagDictionary& dictionary = TagDictionary::Instance();
  int32_t number = 0;
  if (ParseDecimal(value, &number)) {
    return dictionary.LookupIntIdentifier(tag->tag, number);
  }
  GUID guid;
  if (!ParseGuid(value, &guid)) return nullptr;
  const GuidIdentifierRow* row = dictionary.FindGuidIdentifier(guid);
  return row != nullptr && row->parent == tag->tag ? row->name : nullptr;
}

}  // namespace corvalt
