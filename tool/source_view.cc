// Typed reads of the data source root; a field of another physical type
// counts as absent.
#include "tool/source_view.h"

#include "elements/collection.h"
#include "elements/element_search.h"
#include "elements/vector.h"
#include "tags/tag_ids.h"
#include "tool/series_labels.h"

namespace corvalt {
namespace tool {
namespace {

// Reads the name and the identifiers of a data source record into a SourceView, and turns an
// identifier into text. ReadSource keeps a flag for each GUID, set from what ReadGuid returns.
bool ReadGuid(const CPQDIF_E_Collection* root, const GUID& tag, GUID* out) {
  uint8_t bytes[16];
  // On failure out is left untouched, so the view keeps its zero GUID.
  if (!GetScalarOfType(root, tag, ID_PHYS_TYPE_GUID, bytes)) return false;
  *out = GuidFromBytes(bytes);
  return true;
}

}  // namespace

SourceView ReadSource(const CPQDIF_E_Collection* root) {
  SourceView view;
  if (root == nullptr) return view;
  // Set once there is a root, even if none of the fields below is found.
  view.present = true;
  const CPQDIF_E_Vector* name = FindVector(root, tagNameDS);
  if (name == nullptr || !name->GetText(view.name)) view.name.clear();
  view.hasVendor = ReadGuid(root, tagVendorID, &view.vendor);
  view.hasEquipment = ReadGuid(root, tagEquipmentID, &view.equipment);
  view.hasType = ReadGuid(root, tagDataSourceTypeID, &view.type);
  return view;
}

std::string IdentifierText(const GUID& value) {
  const std::string name = KnownIdentifierName(value);
  // An identifier the dictionary does not know is shown as its GUID, so the text still tells it
  // apart.
  return name.empty() ? FormatGuid(value) : name;
}

}  // namespace tool
}  // namespace corvalt
