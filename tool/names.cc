// Name lookups through TagDictionary::Instance(), which is complete before
// main runs.
#include "tool/names.h"

#include <cctype>

#include "tags/tag_dictionary.h"
#include "tags/tag_ids.h"

namespace corvalt {
namespace tool {

// The fallback is the GUID's own text, so a tag without a row still prints something that
// identifies it.
std::string TagName(const GUID& tag) {
  const TagRow* row = TagDictionary::Instance().FindTag(tag);
  return row != nullptr ? std::string(row->name) : FormatGuid(tag);
}

bool IsKnownTag(const GUID& tag) {
  return TagDictionary::Instance().FindTag(tag) != nullptr;
}

std::string IntIdentifierName(const GUID& parent, int64_t value) {
  // The lookup takes 32 bits. Without this range check a wider value would be cut down and could
  // get another value's name: 4294967297 would be looked up as 1.
  if (value >= INT32_MIN && value <= INT32_MAX) {
    const char* name =
        TagDictionary::Instance().LookupIntIdentifier(parent, int32_t(value));
    if (name != nullptr) return name;
  }
  return std::to_string(value);
}

std::string PhysicalTypeName(int code) {
  const char* name = TagDictionary::Instance().LookupPhysicalType(code);
  return name != nullptr ? std::string(name)
                         : "physical type " + std::to_string(code);
}

std::string StorageMethodName(int method) {
  if (method == 0) return "0";
  std::string text;
  unsigned rest = unsigned(method);
  // The shift runs on an unsigned value, so the loop ends once the top bit is shifted out and bit
  // becomes 0.
  for (unsigned bit = 1; bit != 0; bit <<= 1) {
    if ((rest & bit) == 0) continue;
    const char* name = TagDictionary::Instance().LookupIntIdentifier(
        tagStorageMethodID, int32_t(bit));
    // An unnamed bit stays in rest, and all such bits end up as one decimal sum: if only 1 and 2
    // have names, method 27 gives both names and then "24".
    if (name == nullptr) continue;
    if (!text.empty()) text += '|';
    text += name;
    rest &= ~bit;
  }
  if (rest != 0) {
    if (!text.empty()) text += '|';
    text += std::to_string(rest);
  }
  return text;
}

std::string ShortName(const std::string& name, const std::string& prefix) {
  std::string text = name.compare(0, prefix.size(), prefix) == 0
                         ? name.substr(prefix.size())
                         : name;
  // The cast matters because tolower is undefined for negative char values.
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace tool
}  // namespace corvalt
