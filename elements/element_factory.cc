// The factory operation that creates elements by their element type.
#include "elements/element_factory.h"

#include "elements/collection.h"
#include "elements/scalar.h"
#include "elements/vector.h"
#include "tags/tag_ids.h"

namespace corvalt {

CPQDIF_Element* NewElement(int type) {
  switch (type) {
    case kElementCollection:
      return new CPQDIF_E_Collection();
    case kElementScalar:
      return new CPQDIF_E_Scalar();
    case kElementVector:
      return new CPQDIF_E_Vector();
    default:
      return nullptr;
  }
}

}  // namespace corvalt
