// The body writer lays a tree out as a list of zero-filled blocks: the root
// collection block first, then every other block in depth-first pre-order.
#include "elements/body_writer.h"

#include <cstring>
#include <limits>
#include <new>

#include "base/coding.h"
#include "elements/collection.h"
#include "elements/element_entry.h"
#include "elements/physical_type.h"
#include "elements/scalar.h"
#include "elements/vector.h"
#include "tags/tag_ids.h"

namespace corvalt {

namespace {

// Turns an element tree into the bytes of a record body. The caller makes the root block with
// AddRootCollection and passes its entry area to LayoutCollection, which hands each non-null child
// and its entry slot to LayoutChild; that appends blocks through the Add methods and recurses into
// nested collections. Blocks come from Allocate, whose running total is both the next offset and
// the body size, so call order is byte order. Entry pointers stay valid while the list grows,
// because a block's bytes sit in a heap array of their own. A null or false result stops the walk
// and leaves a partial body.
int64_t RoundUpTo4(int64_t n) { return (n + 3) & ~int64_t(3); }

int64_t CollectionBlockSize(int count) {
  // Widening count before the multiplication lets a huge count give a true 64-bit size that
  // Allocate can refuse, not a wrapped int.
  return int64_t(count) * kEntrySize + kCollectionCountSize;
}

// Tag, element type, physical type (its low 8 bits), embedded 0 and
// reserved 0; the last 8 bytes are left to the caller.
void FillEntryHead(uint8_t* entry, const GUID& tag, int elementType,
                   int physicalType) {
  std::memcpy(entry + kEntryTagOffset, tag.bytes, sizeof tag.bytes);
  entry[kEntryElementTypeOffset] = uint8_t(elementType);
  entry[kEntryPhysicalTypeOffset] = uint8_t(physicalType);
  // AddScalar sets this to 1 afterwards when the value stays in the entry.
  entry[kEntryEmbeddedOffset] = 0;
  entry[kEntryReservedOffset] = 0;
}

void SetLink(uint8_t* entry, int32_t offset, int64_t size) {
  EncodeSigned32(entry + kEntryLinkOffsetOffset, offset);
  // The cast loses nothing, since callers pass a size that Allocate has already accepted.
  EncodeSigned32(entry + kEntryLinkSizeOffset, int32_t(size));
}

}  // namespace

uint8_t* BodyWriter::Allocate(int64_t n, int32_t* offset) {
  // Subtracting from the limit avoids overflow in total + n: with 20 bytes laid out, the largest n
  // accepted is 2^31 - 21.
  if (n < 0 || n > std::numeric_limits<int32_t>::max() - total) return nullptr;
  // The trailing () zeroes the array; padding, and the entries of children that write nothing,
  // rely on it.
  std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size_t(n)]());
  if (bytes == nullptr) return nullptr;
  uint8_t* block = bytes.get();
  // Growing the list can throw although the allocation above cannot; the unique_ptr then frees the
  // bytes and total is unchanged.
  try {
    blocks.push_back(Block{std::move(bytes), int32_t(n)});
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  *offset = int32_t(total);
  total += n;
  return block;
}

uint8_t* BodyWriter::AddRootCollection(int count) {
  if (count < 0) return nullptr;
  int32_t offset;
  uint8_t* block = Allocate(CollectionBlockSize(count), &offset);
  if (block == nullptr) return nullptr;
  EncodeSigned32(block, count);
  return block + kCollectionCountSize;
}

uint8_t* BodyWriter::AddCollection(int count, const GUID& tag, uint8_t* entry) {
  if (count < 0) return nullptr;
  int64_t blockSize = CollectionBlockSize(count);
  int32_t offset;
  uint8_t* block = Allocate(blockSize, &offset);
  if (block == nullptr) return nullptr;
  EncodeSigned32(block, count);
  // The entry is filled only after Allocate succeeds, so a refused collection leaves it untouched.
  FillEntryHead(entry, tag, kElementCollection, 0);
  SetLink(entry, offset, blockSize);
  return block + kCollectionCountSize;
}

bool BodyWriter::AddScalar(int physicalType, const uint8_t value[16],
                           const GUID& tag, uint8_t* entry) {
  FillEntryHead(entry, tag, kElementScalar, physicalType);
  int width = PhysicalTypeSize(physicalType);
  if (width <= kEntryEmbeddedSize) {
    // A code that names no physical type has no value to write: the entry
    // is embedded with zero value bytes.
    std::memset(entry + kEntryValueOffset, 0, kEntryEmbeddedSize);
    if (IsDefinedPhysicalType(physicalType)) {
      std::memcpy(entry + kEntryValueOffset, value, size_t(width));
    }
    entry[kEntryEmbeddedOffset] = 1;
    return true;
  }
  int64_t blockSize = RoundUpTo4(width);
  int32_t offset;
  uint8_t* block = Allocate(blockSize, &offset);
  if (block == nullptr) return false;
  std::memcpy(block, value, size_t(width));
  SetLink(entry, offset, blockSize);
  return true;
}

bool BodyWriter::AddVector(int physicalType, int count, const uint8_t* values,
                           const GUID& tag, uint8_t* entry) {
  // The 64-bit product is exact even for INT_MAX values of 16 bytes.
  int64_t bytes = int64_t(count) * PhysicalTypeSize(physicalType);
  if (count < 0 || (bytes > 0 && values == nullptr)) return false;
  FillEntryHead(entry, tag, kElementVector, physicalType);
  // The count word and the values, rounded up to a multiple of 4.
  int64_t blockSize = (bytes + kVectorCountSize + 3) & ~int64_t(3);
  int32_t offset;
  uint8_t* block = Allocate(blockSize, &offset);
  if (block == nullptr) return false;
  EncodeSigned32(block, count);
  // An empty vector may come with null values, which memcpy must not be given even for zero bytes.
  if (bytes > 0) std::memcpy(block + kVectorCountSize, values, size_t(bytes));
  SetLink(entry, offset, blockSize);
  return true;
}

std::vector<uint8_t> BodyWriter::Bytes() const {
  std::vector<uint8_t> body;
  body.reserve(size_t(total));
  for (const Block& block : blocks) {
    body.insert(body.end(), block.bytes.get(),
                block.bytes.get() + block.length);
  }
  return body;
}

namespace {

bool LayoutChild(BodyWriter& writer, CPQDIF_Element* child, uint8_t* entry) {
  switch (child->GetElementType()) {
    case kElementCollection: {
      auto* collection = static_cast<const CPQDIF_E_Collection*>(child);
      // Adding the collection's own block before descending is what makes the layout pre-order.
      uint8_t* entries =
          writer.AddCollection(collection->GetCount(), child->GetTag(), entry);
      return entries != nullptr &&
             LayoutCollection(writer, collection, entries);
    }
    case kElementScalar: {
      auto* scalar = static_cast<const CPQDIF_E_Scalar*>(child);
      // A scalar whose type was never set is written as type 0, embedded,
      // with zero value bytes.
      int type = 0;
      uint8_t value[kScalarValueSize] = {};
      scalar->GetValue(type, value);
      return writer.AddScalar(type, value, child->GetTag(), entry);
    }
    case kElementVector: {
      auto* vector = static_cast<const CPQDIF_E_Vector*>(child);
      return writer.AddVector(vector->GetPhysicalType(), vector->Count(),
                              vector->Data(), child->GetTag(), entry);
    }
    default:
      return true;  // no element to write: the entry stays all zero
  }
}

}  // namespace

bool LayoutCollection(BodyWriter& writer, const CPQDIF_E_Collection* collection,
                      uint8_t* entryArea) {
  for (int i = 0; i < collection->GetCount(); ++i) {
    CPQDIF_Element* child = collection->GetAt(i);
    // Skipping a null child still uses up its index, so the entry stays zero and the count word
    // still matches the number of entries.
    if (child == nullptr) continue;
    if (!LayoutChild(writer, child, entryArea + int64_t(i) * kEntrySize)) {
      return false;
    }
  }
  return true;
}

}  // namespace corvalt
