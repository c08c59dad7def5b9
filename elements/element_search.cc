// Lookups of a collection's children by tag and element type.
#include "elements/element_search.h"

#include <cstring>

#include "elements/collection.h"
#include "elements/scalar.h"
#include "elements/vector.h"
#include "tags/tag_ids.h"

namespace corvalt {

// Find matches the element type, and each element type belongs to exactly
// one class, so the casts below are safe.
CPQDIF_E_Collection* FindCollection(const CPQDIF_E_Collection* parent,
                                    const GUID& tag) {
  if (parent == nullptr) return nullptr;
  return static_cast<CPQDIF_E_Collection*>(
      parent->Find(tag, kElementCollection));
}

CPQDIF_E_Scalar* FindScalar(const CPQDIF_E_Collection* parent,
                            const GUID& tag) {
  if (parent == nullptr) return nullptr;
  return static_cast<CPQDIF_E_Scalar*>(parent->Find(tag, kElementScalar));
}

CPQDIF_E_Vector* FindVector(const CPQDIF_E_Collection* parent,
                            const GUID& tag) {
  if (parent == nullptr) return nullptr;
  return static_cast<CPQDIF_E_Vector*>(parent->Find(tag, kElementVector));
}

bool GetScalarOfType(const CPQDIF_E_Collection* parent, const GUID& tag,
                     int physicalType, uint8_t value[16]) {
  const CPQDIF_E_Scalar* scalar = FindScalar(parent, tag);
  if (scalar == nullptr || scalar->GetPhysicalType() != physicalType) {
    return false;
  }
  std::memcpy(value, scalar->RawValue(), kScalarValueSize);
  return true;
}

}  // namespace corvalt
