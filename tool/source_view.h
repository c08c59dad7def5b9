// Who recorded an observation: the data source record's name, vendor,
// equipment and kind, as stored (identifiers as GUIDs, named by the
// caller through the dictionary).
#ifndef CORVALT_TOOL_SOURCE_VIEW_H_
#define CORVALT_TOOL_SOURCE_VIEW_H_

#include <string>

#include "tags/guid.h"

namespace corvalt {

class CPQDIF_R_General;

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

// The data source record's identity; present false for null or a record
// without a body.
SourceView ReadSource(CPQDIF_R_General* dataSource);

// "ID_VENDOR_X" by its dictionary name, or the GUID text.
std::string IdentifierText(const GUID& value);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_SOURCE_VIEW_H_
