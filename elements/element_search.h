// Lookups of a collection's children by tag and element type; each gives
// null or false for a null parent.
#ifndef CORVALT_ELEMENTS_ELEMENT_SEARCH_H_
#define CORVALT_ELEMENTS_ELEMENT_SEARCH_H_

#include <cstdint>

#include "tags/guid.h"

namespace corvalt {

class CPQDIF_E_Collection;
class CPQDIF_E_Scalar;
class CPQDIF_E_Vector;

CPQDIF_E_Collection* FindCollection(const CPQDIF_E_Collection* parent,
                                    const GUID& tag);
CPQDIF_E_Scalar* FindScalar(const CPQDIF_E_Collection* parent, const GUID& tag);
CPQDIF_E_Vector* FindVector(const CPQDIF_E_Collection* parent, const GUID& tag);
// True, with the scalar's 16 value bytes, when a scalar with the tag has
// exactly the physical type asked for.
bool GetScalarOfType(const CPQDIF_E_Collection* parent, const GUID& tag,
                     int physicalType, uint8_t value[16]);

}  // namespace corvalt

#endif  // CORVALT_ELEMENTS_ELEMENT_SEARCH_H_
