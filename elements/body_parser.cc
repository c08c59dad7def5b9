// The body parser. Every read of the body is checked against its size
// first: link offsets, counts, entries and values alike come from the
// file and may point anywhere.
#include "elements/body_parser.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "base/bounded_reader.h"
#include "base/coding.h"
#include "elements/collection.h"
#include "elements/element_arena.h"
#include "elements/element_entry.h"
#include "elements/physical_type.h"
#include "elements/scalar.h"
#include "elements/vector.h"
#include "tags/tag_ids.h"

namespace corvalt {

namespace {

// Byte size of a vector item's values, in 64 bits so that no count can
// wrap; a count of zero or less holds no value and is never kept.
int64_t VectorValueBytes(int32_t count, int physicalType) {
  return int64_t(count) * PhysicalTypeSize(physicalType);
}

}  // namespace

int64_t ParseBudget(int32_t bodySize) {
  return int64_t(bodySize) * kParseBudgetPerBodyByte + kParseBudgetAllowance;
}

namespace {

int EntryPhysicalType(const uint8_t* entry) {
  return int8_t(entry[kEntryPhysicalTypeOffset]);
}

int32_t EntryLink(const uint8_t* entry) {
  return DecodeSigned32(entry + kEntryLinkOffsetOffset);
}

// Puts the children of a collection block in tag order when the block
// ends, however it ends.
class BlockBatch {
 public:
  BlockBatch(PQController* controller, CPQDIF_E_Collection* collection)
      : controller(controller),
        collection(collection),
        first(controller->BeginBlock(collection)) {}
  ~BlockBatch() { controller->EndBlock(collection, first); }
  BlockBatch(const BlockBatch&) = delete;
  BlockBatch& operator=(const BlockBatch&) = delete;

 private:
  PQController* controller;
  CPQDIF_E_Collection* collection;
  size_t first;
};

bool TagBelow(const CPQDIF_Element* a, const CPQDIF_Element* b) {
  const TagOrderKey& x = a->OrderKey();
  const TagOrderKey& y = b->OrderKey();
  return x.high != y.high ? x.high < y.high : x.low < y.low;
}

// A stable sort by tag; small blocks, the rule, are sorted in place.
void SortByTag(CPQDIF_Element** children, size_t n) {
  if (std::is_sorted(children, children + n, TagBelow)) return;
  if (n > 32) {
    std::stable_sort(children, children + n, TagBelow);
    return;
  }
  for (size_t i = 1; i < n; ++i) {
    CPQDIF_Element* child = children[i];
    size_t j = i;
    for (; j > 0 && TagBelow(child, children[j - 1]); --j) {
      children[j] = children[j - 1];
    }
    children[j] = child;
  }
}

}  // namespace

template <typename T>
T* PQController::Make() {
  if (arena_ == nullptr) return new T();
  void* at = arena_->Allocate(sizeof(T), sizeof(CPQDIF_Element*));
  if (at == nullptr) return nullptr;
  T* element = new (at) T();
  element->MarkInArena();
  return element;
}

void PQController::Place(CPQDIF_E_Collection* parent, CPQDIF_Element* child) {
  if (arena_ == nullptr) {
    parent->Add(child);
    return;
  }
  std::unique_ptr<CPQDIF_Element, ElementDeleter> owned(child);
  gathered_.push_back(child);
  owned.release();
  child->SetOwner(parent->GetOwner());
}

size_t PQController::BeginBlock(CPQDIF_E_Collection* parent) {
  if (arena_ == nullptr) parent->BeginBatch();
  return gathered_.size();
}

void PQController::EndBlock(CPQDIF_E_Collection* parent, size_t first) {
  if (arena_ == nullptr) {
    parent->EndBatch();
    return;
  }
  const size_t n = gathered_.size() - first;
  CPQDIF_Element** children = gathered_.data() + first;
  try {
    if (n > 0) {
      SortByTag(children, n);
      // Set aside when each child was made, so never refused.
      auto** storage = static_cast<CPQDIF_Element**>(
          arena_->AllocateSetAside(n * sizeof(CPQDIF_Element*)));
      std::copy(children, children + n, storage);
      parent->LendChildren(storage, n);
    }
  } catch (...) {
    // Out of memory while the block ends, also as another failure
    // unwinds: its children go, the block stays empty.
    for (size_t i = 0; i < n; ++i) DestroyElement(children[i]);
  }
  gathered_.resize(first);
}

bool PQController::Exhausted() const {
  return arena_ != nullptr && arena_->Refused();
}

bool PQController::ParseBody(const uint8_t* body, int32_t size,
                             CPQDIF_E_Collection* root) {
  if (body == nullptr || size <= 0 || root == nullptr) return false;
  int64_t budget = ParseBudget(size);
  BodyParser parser(this, body, size, 0, root, 0, &budget);
  return parser.ParseCollection();
}

CPQDIF_Element* PQController::NewCollection(CPQDIF_E_Collection* parent,
                                            int /*index*/,
                                            const uint8_t* entry) {
  auto* collection = Make<CPQDIF_E_Collection>();
  if (collection == nullptr) return nullptr;
  collection->SetTag(GuidFromBytes(entry + kEntryTagOffset));
  Place(parent, collection);
  return collection;
}

CPQDIF_Element* PQController::NewScalar(CPQDIF_E_Collection* parent,
                                        int /*index*/, const uint8_t* entry,
                                        int physicalType,
                                        const uint8_t* value) {
  std::unique_ptr<CPQDIF_E_Scalar, ElementDeleter> scalar(
      Make<CPQDIF_E_Scalar>());
  if (scalar == nullptr) return nullptr;
  scalar->SetTag(GuidFromBytes(entry + kEntryTagOffset));
  if (!scalar->SetValue(physicalType, value)) return nullptr;
  CPQDIF_E_Scalar* added = scalar.release();
  Place(parent, added);
  return added;
}

CPQDIF_Element* PQController::NewVector(CPQDIF_E_Collection* parent,
                                        int /*index*/, const uint8_t* entry,
                                        int physicalType, const int32_t* count,
                                        const uint8_t* values) {
  int64_t bytes = VectorValueBytes(*count, physicalType);
  // An empty vector holds nothing to lose; a negative count is damage, as
  // is a size past what any vector holds (2^31 - 1 bytes).
  if (bytes < 1 || bytes > std::numeric_limits<int32_t>::max()) {
    if (bytes != 0) ++droppedVectors_;
    return nullptr;
  }
  std::unique_ptr<CPQDIF_E_Vector, ElementDeleter> vector(
      Make<CPQDIF_E_Vector>());
  if (vector == nullptr) return nullptr;
  vector->SetTag(GuidFromBytes(entry + kEntryTagOffset));
  vector->SetPhysicalType(physicalType);
  if (borrowValues_) {
    vector->Borrow(values, int32_t(bytes));
  } else {
    if (!vector->SetCount(*count)) return nullptr;
    std::memcpy(vector->GetData(), values, size_t(bytes));
  }
  CPQDIF_E_Vector* added = vector.release();
  Place(parent, added);
  return added;
}

BodyParser::BodyParser(PQController* controller, const uint8_t* body,
                       int32_t size, int32_t position,
                       CPQDIF_E_Collection* parent, int depth, int64_t* budget)
    : controller(controller),
      body(body),
      position(position),
      size(size),
      parent(parent),
      depth(depth),
      budget(budget) {}

bool BodyParser::Spend(int64_t n) {
  if (n > *budget) return false;
  *budget -= n;
  return true;
}

bool BodyParser::ParseCollection() {
  BoundedReader reader(body, size);
  const uint8_t* countWord = reader.At(position, kCollectionCountSize);
  if (countWord == nullptr) return false;
  int32_t count = DecodeSigned32(countWord);
  // The children come in file order and are put in tag order once, when
  // the block ends. No room is made ahead for the stated count: the list
  // grows with the children, so a count claims no memory its entries do
  // not bring.
  BlockBatch batch(controller, parent);
  bool result = false;
  for (int32_t i = 0; i < count; ++i) {
    int64_t offset =
        int64_t(position) + kCollectionCountSize + int64_t(i) * kEntrySize;
    // An entry cut short by the end of the body ends the block, as does
    // the end of the budget.
    const uint8_t* entry = reader.At(offset, kEntrySize);
    if (entry == nullptr || !Spend(kEntrySize)) {
      controller->NoteStoppedBlock();
      break;
    }
    Step step = Step::kNext;
    switch (entry[kEntryElementTypeOffset]) {
      case kElementCollection:
        step = ParseCollectionEntry(i, entry, &result);
        break;
      case kElementScalar:
        step = ParseScalarEntry(i, entry, &result);
        break;
      case kElementVector:
        step = ParseVectorEntry(i, entry, &result);
        break;
      default:
        break;  // not an element type: the entry is skipped
    }
    if (step == Step::kStop || controller->Exhausted()) {
      controller->NoteStoppedBlock();
      break;
    }
  }
  return result;
}

BodyParser::Step BodyParser::ParseCollectionEntry(int index,
                                                  const uint8_t* entry,
                                                  bool* result) {
  CPQDIF_Element* child = controller->NewCollection(parent, index, entry);
  *result = child != nullptr;
  if (child == nullptr) return Step::kNext;
  int32_t link = EntryLink(entry);
  // Offset 0 would be the root block again.
  if (link <= 0 || link >= size) return Step::kStop;
  // Past the nesting limit the child stays empty, like one whose link
  // cannot be followed.
  if (depth + 1 >= kMaxCollectionDepth) return Step::kStop;
  auto* collection = dynamic_cast<CPQDIF_E_Collection*>(child);
  if (collection == nullptr) return Step::kNext;
  BodyParser nested(controller, body, size, link, collection, depth + 1,
                    budget);
  *result = nested.ParseCollection();
  return Step::kNext;
}

BodyParser::Step BodyParser::ParseScalarEntry(int index, const uint8_t* entry,
                                              bool* result) {
  int physicalType = EntryPhysicalType(entry);
  // Room for the widest value; an embedded value has only the 8 bytes of
  // its entry, and the bytes of a wider type after them stay zero.
  uint8_t embedded[kScalarValueSize] = {};
  const uint8_t* value = embedded;
  if (entry[kEntryEmbeddedOffset] != 0) {
    std::memcpy(embedded, entry + kEntryValueOffset, kEntryEmbeddedSize);
  } else {
    int32_t link = EntryLink(entry);
    if (link < 0 || link >= size) return Step::kStop;
    int width = PhysicalTypeSize(physicalType);
    value = BoundedReader(body, size).At(link, width);
    if (value == nullptr || !Spend(width)) return Step::kStop;
  }
  CPQDIF_Element* child =
      controller->NewScalar(parent, index, entry, physicalType, value);
  *result = child != nullptr;
  return Step::kNext;
}

BodyParser::Step BodyParser::ParseVectorEntry(int index, const uint8_t* entry,
                                              bool* result) {
  int32_t link = EntryLink(entry);
  if (link < 0 || link >= size) return Step::kStop;
  BoundedReader reader(body, size);
  const uint8_t* countWord = reader.At(link, kVectorCountSize);
  if (countWord == nullptr) return Step::kStop;
  int32_t count = DecodeSigned32(countWord);
  int physicalType = EntryPhysicalType(entry);
  int64_t bytes = VectorValueBytes(count, physicalType);
  const uint8_t* values = countWord + kVectorCountSize;
  // A vector of any size is kept whose values lie inside the body, which
  // bounds it; a count of zero or less is dropped by NewVector without a
  // look at the values.
  if (count > 0 &&
      (reader.At(int64_t(link) + kVectorCountSize, bytes) == nullptr ||
       !Spend(bytes))) {
    return Step::kStop;
  }
  CPQDIF_Element* child =
      controller->NewVector(parent, index, entry, physicalType, &count, values);
  *result = child != nullptr;
  return Step::kNext;
}

}  // namespace corvalt
