// Who recorded an observation: the data source record's name, vendor,
// equipment and kind, as stored (identifiers as GUIDs, named by the
// caller through the dictionary).
#ifndef CORVALT_TOOL_SOURCE_VIEW_H_
#define CORVALT_TOOL_SOURCE_VIEW_H_

#include <string>

#include "tags/guid.h"

namespace corvalt {

class CPQDIF_E_Collection;

namespace tool {

struct SourceView {
  bool present = false;  // a data source record with a body
  std::string name;      // tagNameDS, empty when absent
  bool hasVendor = false;
  GUID vendor{};
  bool hasEquipment = false;
  GUID equipment{};
  bool hasType = false;
  GUID type{};
};

// The identity in a data source record's body; present false for null.
SourceView ReadSource(const CPQDIF_E_Collection* dataSource);

// "ID_VENDOR_X" by its dictionary name, or the GUID text.
std::string IdentifierText(const GUID& value);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_SOURCE_VIEW_H_
