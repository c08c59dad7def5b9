// Display names of tags and identifier values, from the tag dictionary,
// which is complete before main runs (and before a Python module loads).
#include "tags/identifier_name.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <map>

#include "tags/tag_dictionary.h"
#include "tags/tag_ids.h"
#include "tags/units_table.h"

namespace corvalt {
namespace {

// Turns GUIDs, integers and text into names by lookup in TagDictionary, or in the units table for
// symbols. The functions differ in what an unknown value gives: its own text, an empty string or a
// null pointer, so callers must pick the one whose fallback they can handle. The short names build
// on the long ones by cutting a fixed prefix and changing case. Integers arriving as 64 bits are
// range-checked before they are narrowed for a lookup.
std::string UpperCase(std::string text) {
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The tag whose integer values each family names.
const GUID* ParentOf(const std::string& family) {
  // Built on the first call and kept until the program ends, so the pointers handed out to its
  // values stay valid.
  static const std::map<std::string, GUID> kParents = {
      {"phase", tagPhaseID},
      {"quantity_measured", tagQuantityMeasuredID},
      {"units", tagQuantityUnitsID},
      {"trigger_method", tagTriggerMethodID},
  };
  auto found = kParents.find(family);
  return found == kParents.end() ? nullptr : &found->second;
}

// A linear, case-sensitive scan, since FindTag searches by GUID; the first row of that name wins.
const TagRow* TagNamed(const std::string& name) {
  for (const TagRow& row : TagDictionary::Instance().Tags()) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

// Plain decimal text, an optional minus and digits only, in 32 bits.
bool ParseDecimal(const std::string& text, int32_t* out) {
  const char* end = text.data() + text.size();
  // from_chars stops at the first character that is no digit, so "12x" fails the end test, and
  // 2147483648 fails as out of range.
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

std::string KnownIdentifierName(const GUID& value) {
  const char* name = TagDictionary::Instance().LookupGuidIdentifier(value);
  return name != nullptr ? std::string(name) : std::string();
}

std::string IdentifierText(const GUID& value) {
  const std::string name = KnownIdentifierName(value);
  return name.empty() ? FormatGuid(value) : name;
}

// Text that is no GUID and a GUID without a name both give an empty string.
std::string GuidTextName(const std::string& text) {
  GUID value;
  if (!ParseGuid(text, &value)) return {};
  return KnownIdentifierName(value);
}

std::string TagName(const GUID& tag) {
  const TagRow* row = TagDictionary::Instance().FindTag(tag);
  return row != nullptr ? std::string(row->name) : FormatGuid(tag);
}

bool IsKnownTag(const GUID& tag) {
  return TagDictionary::Instance().FindTag(tag) != nullptr;
}

std::string IntIdentifierName(const GUID& parent, int64_t value) {
  // Without this test 4294967297 would narrow to 1 and take that value's name.
  if (value >= INT32_MIN && value <= INT32_MAX) {
    const char* name =
        TagDictionary::Instance().LookupIntIdentifier(parent, int32_t(value));
    if (name != nullptr) return name;
  }
  return std::to_string(value);
}

const char* FamilyIdentifierName(const std::string& family, int64_t value) {
  if (value < INT32_MIN || value > INT32_MAX) return nullptr;
  const TagDictionary& dictionary = TagDictionary::Instance();
  // Physical types have a lookup of their own and no entry in ParentOf, which would give null for
  // them.
  if (family == "physical_type") {
    return dictionary.LookupPhysicalType(int32_t(value));
  }
  const GUID* parent = ParentOf(family);
  if (parent == nullptr) return nullptr;
  return dictionary.LookupIntIdentifier(*parent, int32_t(value));
}

std::string PhysicalTypeName(int code) {
  const char* name = TagDictionary::Instance().LookupPhysicalType(code);
  return name != nullptr ? std::string(name)
                         : "physical type " + std::to_string(code);
}

// Joins the names of the set bits, lowest first, and ends with the unnamed ones as one number: for
// 13, if only 1 and 4 have names, theirs are followed by |8.
std::string StorageMethodName(int method) {
  if (method == 0) return "0";
  std::string text;
  unsigned rest = unsigned(method);
  // Unsigned, so that the top bit shifts out to 0 and ends the loop after 32 rounds.
  for (unsigned bit = 1; bit != 0; bit <<= 1) {
    if ((rest & bit) == 0) continue;
    const char* name = TagDictionary::Instance().LookupIntIdentifier(
        tagStorageMethodID, int32_t(bit));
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
  // The prefix must match in case; a name without it, such as the bare number of an unknown value,
  // stays whole.
  std::string text = name.compare(0, prefix.size(), prefix) == 0
                         ? name.substr(prefix.size())
                         : name;
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string PhaseShort(int phase) {
  return UpperCase(
      ShortName(IntIdentifierName(tagPhaseID, phase), "ID_PHASE_"));
}

std::string QuantityMeasuredShort(int quantity) {
  return ShortName(IntIdentifierName(tagQuantityMeasuredID, quantity),
                   "ID_QM_");
}

std::string QuantityTypeShort(const GUID& type) {
  // An unknown type gives an empty string here, where the integer forms give the number.
  return ShortName(KnownIdentifierName(type), "ID_QT_");
}

std::string CharacteristicShort(const GUID& characteristic) {
  return ShortName(KnownIdentifierName(characteristic), "ID_QC_");
}

std::string UnitsShort(int units) {
  return ShortName(IntIdentifierName(tagQuantityUnitsID, units), "ID_QU_");
}

std::string UnitsSymbol(int units) {
  const UnitsRow* row = FindUnits(units);
  return row != nullptr ? std::string(row->symbol) : std::string();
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
  // A GUID named under another tag counts as unknown for this one.
  return row != nullptr && row->parent == tag->tag ? row->name : nullptr;
}

}  // namespace corvalt
