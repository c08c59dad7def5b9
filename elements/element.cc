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

namespace {

// Spelled out, so that the compiler makes one load of it.
uint64_t Word(const uint8_t* b) {
  return uint64_t(b[0]) << 56 | uint64_t(b[1]) << 48 | uint64_t(b[2]) << 40 |
         uint64_t(b[3]) << 32 | uint64_t(b[4]) << 24 | uint64_t(b[5]) << 16 |
         uint64_t(b[6]) << 8 | uint64_t(b[7]);
}

}  // namespace

TagOrderKey OrderKeyOf(const GUID& tag) {
  return {Word(tag.bytes), Word(tag.bytes + 8)};
}

void CPQDIF_Element::SetTag(const GUID& t) {
  tag = t;
  tagKey = OrderKeyOf(t);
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

void DestroyElement(CPQDIF_Element* element) {
  if (element == nullptr) return;
  if (element->InArena()) {
    element->~CPQDIF_Element();
  } else {
    delete element;
  }
}

}  // namespace corvalt
