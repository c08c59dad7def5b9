// Element types are asked through the non-const virtual of the element
// model; asking changes nothing, so the const elements are cast for it.
#include "writer/tree_copy.h"

#include <cstring>

#include "elements/collection.h"
#include "elements/element_factory.h"
#include "elements/physical_type.h"
#include "elements/scalar.h"
#include "elements/vector.h"
#include "tags/tag_ids.h"

namespace corvalt {
namespace writer {
namespace {

int TypeOf(const CPQDIF_Element& element) {
  return const_cast<CPQDIF_Element&>(element).GetElementType();
}

void CopyVector(const CPQDIF_E_Vector& from, CPQDIF_E_Vector* to) {
  to->SetPhysicalType(from.GetPhysicalType());
  const int count = from.Count();
  // An empty vector keeps its physical type and gets no values; memcpy is reached only once the
  // copy has room for the count.
  if (count <= 0 || !to->SetCount(count)) return;
  std::memcpy(to->GetData(), from.Data(), size_t(to->ByteSize()));
}

// Relies on SameTree having found element types and physical types equal: the casts and the one
// width taken from x hold for both sides. Bytes are compared, not numbers, so a REAL8 0.0 differs
// from -0.0.
bool SameValues(const CPQDIF_Element& a, const CPQDIF_Element& b, int type) {
  if (type == kElementScalar) {
    const auto& x = static_cast<const CPQDIF_E_Scalar&>(a);
    const auto& y = static_cast<const CPQDIF_E_Scalar&>(b);
    const size_t width = size_t(PhysicalTypeSize(x.GetPhysicalType()));
    return std::memcmp(x.RawValue(), y.RawValue(), width) == 0;
  }
  const auto& x = static_cast<const CPQDIF_E_Vector&>(a);
  const auto& y = static_cast<const CPQDIF_E_Vector&>(b);
  // The sizes are compared first so that memcmp cannot read past the shorter vector; empty vectors
  // are equal without their data pointers being used.
  return x.ByteSize() == y.ByteSize() &&
         (x.ByteSize() == 0 ||
          std::memcmp(x.Data(), y.Data(), size_t(x.ByteSize())) == 0);
}

}  // namespace

std::unique_ptr<CPQDIF_Element> CopyElement(const CPQDIF_Element& element) {
  const int type = TypeOf(element);
  std::unique_ptr<CPQDIF_Element> copy(NewElement(type));
  if (copy == nullptr) return nullptr;
  copy->SetTag(element.GetTag());
  if (type == kElementCollection) {
    const auto& from = static_cast<const CPQDIF_E_Collection&>(element);
    auto* to = static_cast<CPQDIF_E_Collection*>(copy.get());
    // The children come in tag order already; a batch keeps that order,
    // equal tags included, without a search per child.
    to->BeginBatch();
    for (int i = 0; i < from.GetCount(); ++i) {
      const CPQDIF_Element* child = from.GetAt(i);
      if (child == nullptr) continue;
      std::unique_ptr<CPQDIF_Element> made = CopyElement(*child);
      // A child for which no element could be made is left out, like a null one, so the copy may
      // count fewer children than its original.
      if (made != nullptr) to->Add(made.release());
    }
    to->EndBatch();
  } else if (type == kElementScalar) {
    const auto& from = static_cast<const CPQDIF_E_Scalar&>(element);
    // Type and raw bytes go over together, with no conversion, so the value stays the same bit for
    // bit.
    static_cast<CPQDIF_E_Scalar*>(copy.get())
        ->SetValue(from.GetPhysicalType(), from.RawValue());
  } else {
    CopyVector(static_cast<const CPQDIF_E_Vector&>(element),
               static_cast<CPQDIF_E_Vector*>(copy.get()));
  }
  return copy;
}

// The cast holds because CopyElement makes the copy with the element type of root, which is a
// collection.
std::unique_ptr<CPQDIF_E_Collection> CopyTree(const CPQDIF_E_Collection& root) {
  return std::unique_ptr<CPQDIF_E_Collection>(
      static_cast<CPQDIF_E_Collection*>(CopyElement(root).release()));
}

bool SameTree(const CPQDIF_Element& a, const CPQDIF_Element& b) {
  const int type = TypeOf(a);
  // The element types must match before anything is cast below.
  if (type != TypeOf(b) || !(a.GetTag() == b.GetTag()) ||
      a.GetPhysicalType() != b.GetPhysicalType()) {
    return false;
  }
  if (type != kElementCollection) return SameValues(a, b, type);
  const auto& x = static_cast<const CPQDIF_E_Collection&>(a);
  const auto& y = static_cast<const CPQDIF_E_Collection&>(b);
  if (x.GetCount() != y.GetCount()) return false;
  for (int i = 0; i < x.GetCount(); ++i) {
    const CPQDIF_Element* p = x.GetAt(i);
    const CPQDIF_Element* q = y.GetAt(i);
    // Children are compared position by position, so the same children in another order differ. A
    // null child equals only a null at the same index.
    if (p == nullptr || q == nullptr) {
      if (p != q) return false;
      continue;
    }
    if (!SameTree(*p, *q)) return false;
  }
  return true;
}

}  // namespace writer
}  // namespace corvalt
