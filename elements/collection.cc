// A collection keeps its children sorted by tag, equal tags in the order
// they were added, so lookups and insertions are binary searches.
#include "elements/collection.h"

#include <algorithm>
#include <memory>

#include "elements/scalar.h"
#include "elements/timestamp.h"
#include "elements/vector.h"
#include "tags/tag_ids.h"

namespace corvalt {

namespace {

using TagKey = TagOrderKey;

TagKey KeyOf(const GUID& tag) { return OrderKeyOf(tag); }

inline bool Below(const TagKey& a, const TagKey& b) {
  return a.high != b.high ? a.high < b.high : a.low < b.low;
}

inline bool Equal(const TagKey& a, const TagKey& b) {
  return a.high == b.high && a.low == b.low;
}

bool TagBelow(const CPQDIF_Element* child, const TagKey& key) {
  return Below(child->OrderKey(), key);
}
bool TagAbove(const TagKey& key, const CPQDIF_Element* child) {
  return Below(key, child->OrderKey());
}

}  // namespace

// A new collection holds no room for children: most hold a handful, and a
// file holds many collections, so room comes with the children (or at
// once through Reserve).
CPQDIF_E_Collection::CPQDIF_E_Collection() = default;

CPQDIF_E_Collection::~CPQDIF_E_Collection() {
  for (CPQDIF_Element* child : children) DestroyElement(child);
}

int CPQDIF_E_Collection::GetElementType() { return kElementCollection; }

void CPQDIF_E_Collection::SetOwner(CPQDIF_ElementOwner* record) {
  CPQDIF_Element::SetOwner(record);
  for (CPQDIF_Element* child : children) {
    if (child != nullptr) child->SetOwner(record);
  }
}

CPQDIF_Element* CPQDIF_E_Collection::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return children[size_t(index)];
}

CPQDIF_Element* CPQDIF_E_Collection::Find(const GUID& tag,
                                          int elementType) const {
  const TagKey key = KeyOf(tag);
  for (size_t i = LowerBound(tag); i < children.size(); ++i) {
    CPQDIF_Element* child = children[i];
    if (child == nullptr || !Equal(child->OrderKey(), key)) break;
    if (elementType == -1 || child->GetElementType() == elementType) {
      return child;
    }
  }
  return nullptr;
}

size_t CPQDIF_E_Collection::LowerBound(const GUID& tag) const {
  return size_t(
      std::lower_bound(children.begin(), children.end(), KeyOf(tag), TagBelow) -
      children.begin());
}

size_t CPQDIF_E_Collection::UpperBound(const GUID& tag) const {
  return size_t(
      std::upper_bound(children.begin(), children.end(), KeyOf(tag), TagAbove) -
      children.begin());
}

// A null child is ignored: every stored child has a tag to sort by.
void CPQDIF_E_Collection::Add(CPQDIF_Element* child) {
  if (child == nullptr) return;
  // Owned from here on, also when the insertion cannot allocate.
  std::unique_ptr<CPQDIF_Element, ElementDeleter> owned(child);
  if (batching) {
    if (!children.empty() &&
        Below(KeyOf(child->GetTag()), KeyOf(children.back()->GetTag()))) {
      batchInOrder = false;
    }
    children.push_back(child);
  } else {
    children.insert(UpperBound(child->GetTag()), child);
  }
  owned.release();
  Adopt(child);
}

void CPQDIF_E_Collection::BeginBatch() {
  batching = true;
  batchInOrder = true;
}

// A stable sort keeps equal tags in the order added, which is where Add
// one at a time would have put them.
void CPQDIF_E_Collection::EndBatch() {
  if (batching && !batchInOrder) {
    std::stable_sort(children.begin(), children.end(),
                     [](const CPQDIF_Element* a, const CPQDIF_Element* b) {
                       return Below(KeyOf(a->GetTag()), KeyOf(b->GetTag()));
                     });
  }
  batching = false;
  batchInOrder = true;
}

void CPQDIF_E_Collection::LendChildren(CPQDIF_Element** storage, size_t n) {
  children.Lend(storage, n);
  MarkModified();
}

void CPQDIF_E_Collection::AddOrReplace(CPQDIF_Element* child) {
  if (child == nullptr) return;
  std::unique_ptr<CPQDIF_Element, ElementDeleter> owned(child);
  size_t pos = LowerBound(child->GetTag());
  if (pos < children.size() && children[pos]->GetTag() == child->GetTag()) {
    DestroyElement(children[pos]);
    children[pos] = child;
  } else {
    children.insert(pos, child);
  }
  owned.release();
  Adopt(child);
}

void CPQDIF_E_Collection::Adopt(CPQDIF_Element* child) {
  child->SetOwner(owner);
  MarkModified();
}

void CPQDIF_E_Collection::Put(CPQDIF_Element* child, bool replace) {
  if (replace) {
    AddOrReplace(child);
  } else {
    Add(child);
  }
}

void CPQDIF_E_Collection::PutTimestamp(const GUID& tag,
                                       const TIMESTAMPPQDIF& time,
                                       bool replace) {
  auto* scalar = new CPQDIF_E_Scalar();
  scalar->SetTag(tag);
  scalar->SetTimestamp(time);
  Put(scalar, replace);
}

void CPQDIF_E_Collection::PutText(const GUID& tag, const char* text,
                                  bool replace) {
  if (text == nullptr) return;
  auto* vector = new CPQDIF_E_Vector();
  vector->SetTag(tag);
  vector->SetPhysicalType(ID_PHYS_TYPE_CHAR1);
  vector->SetText(text);
  Put(vector, replace);
}

void CPQDIF_E_Collection::PutUnsInteger4Array(const GUID& tag,
                                              const uint32_t* values, int count,
                                              bool replace) {
  if (values == nullptr) return;
  auto* vector = new CPQDIF_E_Vector();
  vector->SetTag(tag);
  vector->SetUnsInteger4Array(values, count);
  Put(vector, replace);
}

}  // namespace corvalt
