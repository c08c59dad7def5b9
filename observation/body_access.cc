// Typed child reads and get-or-create of collections in record bodies.
#include "observation/body_access.h"

#include <memory>

#include "elements/collection.h"
#include "elements/element_search.h"
#include "elements/scalar.h"
#include "elements/timestamp.h"
#include "tags/tag_ids.h"

namespace corvalt {

// Finds children of a record body by tag or by position and reads typed values from them. The
// reads look a scalar up once and leave the check of its physical type to the scalar's getter; the
// required reads fail when there is no scalar, the optional ones succeed. Unsigned 32-bit values
// pass through AsSigned32 on their way out. GetOrAddCollection is the function here that changes
// the tree.
int32_t AsSigned32(uint32_t value) {
  // Values up to INT32_MAX convert as they are. Above that the complement fits in an int32_t:
  // 0xFFFFFFFE has complement 1 and gives -2, and 0x80000000 gives -2147483647 - 1, which is
  // INT32_MIN.
  if (value <= uint32_t(INT32_MAX)) return int32_t(value);
  // value - 2^32, computed inside the int32 range.
  return -int32_t(~value) - 1;
}

CPQDIF_E_Collection* GetOrAddCollection(CPQDIF_E_Collection* parent,
                                        const GUID& tag) {
  if (parent == nullptr) return nullptr;
  CPQDIF_E_Collection* found = FindCollection(parent, tag);
  if (found != nullptr) return found;
  // Add owns it from the call on, also when the insertion cannot allocate.
  auto created = std::make_unique<CPQDIF_E_Collection>();
  // The tag is set before Add because the parent places its children in tag order.
  created->SetTag(tag);
  // Ownership is let go before the call, or the element would be freed twice. The pointer returned
  // belongs to the parent, so callers must not delete it.
  CPQDIF_E_Collection* added = created.release();
  parent->Add(added);
  return added;
}

CPQDIF_E_Collection* CollectionAt(const CPQDIF_E_Collection* parent, int index,
                                  const GUID& tag) {
  if (parent == nullptr) return nullptr;
  CPQDIF_Element* child = parent->GetAt(index);
  // The type is tested before the cast below, which checks nothing itself; a scalar or vector
  // carrying the same tag is refused here.
  if (child == nullptr || child->GetElementType() != kElementCollection ||
      child->GetTag() != tag) {
    return nullptr;
  }
  return static_cast<CPQDIF_E_Collection*>(child);
}

const CPQDIF_E_Collection* ListItem(const CPQDIF_E_Collection* parent,
                                    const GUID& list, const GUID& item,
                                    int index) {
  // A missing list reaches CollectionAt as a null parent and comes back as null.
  return CollectionAt(FindCollection(parent, list), index, item);
}

int ListCount(const CPQDIF_E_Collection* parent, const GUID& list) {
  const CPQDIF_E_Collection* items = FindCollection(parent, list);
  // Children of any tag count, so an index below this count can still give null from ListItem.
  return items != nullptr ? items->GetCount() : 0;
}

bool HasScalar(const CPQDIF_E_Collection* parent, const GUID& tag) {
  return FindScalar(parent, tag) != nullptr;
}

namespace {

// The value of an UNS_INTEGER4 scalar; false, out untouched, for another
// type.
bool Uns4Of(const CPQDIF_E_Scalar& scalar, int32_t& out) {
  // Read into a local first, so that out changes after the type has matched and not before.
  uint32_t value = 0;
  if (!scalar.GetUnsInteger4(value)) return false;
  out = AsSigned32(value);
  return true;
}

}  // namespace

bool ReadUns4(const CPQDIF_E_Collection* parent, const GUID& tag,
              int32_t& out) {
  const CPQDIF_E_Scalar* scalar = FindScalar(parent, tag);
  // The null test has to stand first, since the scalar is dereferenced after it.
  return scalar != nullptr && Uns4Of(*scalar, out);
}

bool ReadGuid(const CPQDIF_E_Collection* parent, const GUID& tag, GUID& out) {
  const CPQDIF_E_Scalar* scalar = FindScalar(parent, tag);
  return scalar != nullptr && scalar->GetGuid(out);
}

bool ReadTimestamp(const CPQDIF_E_Collection* parent, const GUID& tag,
                   TIMESTAMPPQDIF& out) {
  const CPQDIF_E_Scalar* scalar = FindScalar(parent, tag);
  return scalar != nullptr && scalar->GetTimestamp(out);
}

bool ReadReal8(const CPQDIF_E_Collection* parent, const GUID& tag,
               double& out) {
  const CPQDIF_E_Scalar* scalar = FindScalar(parent, tag);
  return scalar != nullptr && scalar->GetReal8(out);
}

bool ReadBoolean4(const CPQDIF_E_Collection* parent, const GUID& tag,
                  bool& out) {
  const CPQDIF_E_Scalar* scalar = FindScalar(parent, tag);
  return scalar != nullptr && scalar->GetBoolean4(out);
}

// The optional reads look the scalar up once and read the one found.
bool ReadOptionalUns4(const CPQDIF_E_Collection* parent, const GUID& tag,
                      int32_t& out) {
  const CPQDIF_E_Scalar* scalar = FindScalar(parent, tag);
  // An absent scalar is a success that writes nothing, so the caller must set out to its default
  // before the call.
  return scalar == nullptr || Uns4Of(*scalar, out);
}

bool ReadOptionalGuid(const CPQDIF_E_Collection* parent, const GUID& tag,
                      GUID& out) {
  const CPQDIF_E_Scalar* scalar = FindScalar(parent, tag);
  return scalar == nullptr || scalar->GetGuid(out);
}

bool ReadOptionalTimestamp(const CPQDIF_E_Collection* parent, const GUID& tag,
                           TIMESTAMPPQDIF& out) {
  const CPQDIF_E_Scalar* scalar = FindScalar(parent, tag);
  return scalar == nullptr || scalar->GetTimestamp(out);
}

}  // namespace corvalt
