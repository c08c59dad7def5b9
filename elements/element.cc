// The base of the tagged elements: tag, physical type and the owner record
// whose modified flag every change raises.
#include "elements/element.h"

#include "elements/element_owner.h"
#include "elements/physical_type.h"

namespace corvalt {

int CPQDIF_Element::GetElementType() { return -1; }

void CPQDIF_Element::SetOwner(CPQDIF_ElementOwner* record) { owner = record; }

void CPQDIF_Element::SetPhysicalType(int code) {
  physicalType = code;
  MarkModified();
}

void CPQDIF_Element::SetTag(const GUID& t) {
  tag = t;
  MarkModified();
}

int CPQDIF_Element::GetTypeSize() const {
  return PhysicalTypeSize(physicalType);
}

bool CPQDIF_Element::ValueToReal8(const uint8_t* value, double* out) const {
  return ConvertValueToReal8(physicalType, value, out);
}

void CPQDIF_Element::MarkModified() {
  if (owner != nullptr) owner->SetModified(true);
}

}  // namespace corvalt
