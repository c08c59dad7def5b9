// A scan of the dictionary's rows: names are looked up once per channel or
// series written, never per value.
#include "writer/identifier_lookup.h"

#include <cctype>
#include <cstdlib>

#include "tags/tag_dictionary.h"

namespace corvalt {
namespace writer {
namespace {

// toupper is undefined for negative values other than EOF, which a signed char above 127 would be,
// hence the cast.
std::string Upper(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Only the prefix and the wanted name are raised to upper case; the row's name is compared as it
// stands. "bn" matches "ID_PHASE_BN" as "ID_PHASE_" + "BN".
bool Names(const char* rowName, const std::string& prefix,
           const std::string& wanted) {
  const std::string row = rowName;
  const std::string upper = Upper(wanted);
  return row == upper || row == Upper(prefix) + upper;
}

}  // namespace

std::optional<int32_t> IntIdentifierNamed(const GUID& parent,
                                          const std::string& prefix,
                                          const std::string& name) {
  // strtol would take an empty text for a number that ends at once and yield 0.
  if (name.empty()) return std::nullopt;
  char* end = nullptr;
  const long number = std::strtol(name.c_str(), &end, 10);
  // The whole text must be a number in range: "42" gives 42, while "42x" goes on to the scan by
  // name.
  if (end != nullptr && *end == 0 && number >= INT32_MIN &&
      number <= INT32_MAX) {
    return int32_t(number);
  }
  for (const IntIdentifierRow& row :
       TagDictionary::Instance().IntIdentifiers()) {
    if (row.parent == parent && Names(row.name, prefix, name)) {
      return row.value;
    }
  }
  return std::nullopt;
}

std::optional<GUID> GuidIdentifierNamed(const GUID& parent,
                                        const std::string& prefix,
                                        const std::string& name) {
  if (name.empty()) return std::nullopt;
  GUID parsed;
  // GUID text is returned as parsed, without a check that the parent has such an identifier.
  if (ParseGuid(name, &parsed)) return parsed;
  for (const GuidIdentifierRow& row :
       TagDictionary::Instance().GuidIdentifiers()) {
    if (row.parent == parent && Names(row.name, prefix, name)) {
      return row.value;
    }
  }
  return std::nullopt;
}

}  // namespace writer
}  // namespace corvalt
