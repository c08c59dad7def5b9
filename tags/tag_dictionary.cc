// The tag dictionary: four tables built and sorted once at load, looked up
// by binary search.
#include "tags/tag_dictionary.h"

#include <algorithm>

#include "tags/dictionary_rows.h"

namespace corvalt {

namespace {

constexpr char kUnrecognized[] = "< Unrecognized >";

// Table orders, each a strict order on the table's key.
bool TagBefore(const TagRow& a, const TagRow& b) {
  return CompareGuid(a.tag, b.tag) < 0;
}
bool ValueBefore(const GuidIdentifierRow& a, const GuidIdentifierRow& b) {
  return CompareGuid(a.value, b.value) < 0;
}
bool ParentValueBefore(const IntIdentifierRow& a, const IntIdentifierRow& b) {
  int order = CompareGuid(a.parent, b.parent);
  return order < 0 || (order == 0 && a.value < b.value);
}
bool CodeBefore(const PhysicalTypeRow& a, const PhysicalTypeRow& b) {
  return a.code < b.code;
}

// The row of a table sorted by `before` whose key equals that of `probe`:
// the lower bound, taken only when it lies inside the table and the probe
// does not sort before it.
template <typename Row, typename Before>
const Row* FindRow(const std::vector<Row>& rows, const Row& probe,
                   Before before) {
  auto it = std::lower_bound(rows.begin(), rows.end(), probe, before);
  if (it == rows.end() || before(probe, *it)) return nullptr;
  return &*it;
}

}  // namespace

TagDictionary::TagDictionary()
    : tags(TagTableRows()),
      guidIdentifiers(GuidIdentifierTableRows()),
      intIdentifiers(IntIdentifierTableRows()),
      physicalTypes(PhysicalTypeTableRows()) {
  // Keys are unique, so the sorted orders are fully determined; the
  // physical types are written in ascending code and stay as written.
  std::sort(tags.begin(), tags.end(), TagBefore);
  std::sort(guidIdentifiers.begin(), guidIdentifiers.end(), ValueBefore);
  std::sort(intIdentifiers.begin(), intIdentifiers.end(), ParentValueBefore);
}

const TagDictionary& TagDictionary::Instance() {
  // A function-local static, so a static initialiser elsewhere that asks
  // first still gets a complete dictionary.
  static const TagDictionary dictionary;
  return dictionary;
}

namespace {

// Builds the dictionary while the library loads, before any exported call.
[[maybe_unused]] const TagDictionary& kBuiltAtLoad = TagDictionary::Instance();

}  // namespace

const TagRow* TagDictionary::FindTag(const GUID& tag) const {
  return FindRow(tags, TagRow{nullptr, tag}, TagBefore);
}

const char* TagDictionary::LookupTagName(const GUID& tag) const {
  const TagRow* row = FindTag(tag);
  return row != nullptr ? row->name : kUnrecognized;
}

const char* TagDictionary::LookupIntIdentifier(const GUID& parent,
                                               int32_t value) const {
  const IntIdentifierRow* row =
      FindRow(intIdentifiers, IntIdentifierRow{nullptr, parent, value},
              ParentValueBefore);
  return row != nullptr ? row->name : nullptr;
}

const GuidIdentifierRow* TagDictionary::FindGuidIdentifier(
    const GUID& value) const {
  return FindRow(guidIdentifiers, GuidIdentifierRow{nullptr, GUID{}, value},
                 ValueBefore);
}

const char* TagDictionary::LookupGuidIdentifier(const GUID& value) const {
  const GuidIdentifierRow* row = FindGuidIdentifier(value);
  return row != nullptr ? row->name : nullptr;
}

const char* TagDictionary::LookupPhysicalType(int32_t code) const {
  const PhysicalTypeRow* row =
      FindRow(physicalTypes, PhysicalTypeRow{nullptr, code}, CodeBefore);
  return row != nullptr ? row->name : nullptr;
}

}  // namespace corvalt
