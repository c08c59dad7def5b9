// The body writer: lays an element tree out as the bytes of a record body,
// which the record then writes to its stream as one block.
#ifndef CORVALT_ELEMENTS_BODY_WRITER_H_
#define CORVALT_ELEMENTS_BODY_WRITER_H_

#include <cstdint>
#include <memory>
#include <vector>

#include "tags/guid.h"

namespace corvalt {

class CPQDIF_E_Collection;

class BodyWriter {
 public:
  // A new zero-filled block of n bytes at the end; *offset gets its body
  // offset. Null when the body would pass 2^31 - 1 bytes.
  uint8_t* Allocate(int64_t n, int32_t* offset);
  // Each returns the entry area of the new collection block, or null.
  uint8_t* AddRootCollection(int count);
  uint8_t* AddCollection(int count, const GUID& tag, uint8_t* entry);
  // Values up to 8 bytes wide go into the entry itself; wider ones into a
  // block of their own. False when a block cannot be allocated.
  bool AddScalar(int physicalType, const uint8_t value[16], const GUID& tag,
                 uint8_t* entry);
  // REQUIRES: values holds count * PhysicalTypeSize(physicalType) bytes.
  bool AddVector(int physicalType, int count, const uint8_t* values,
                 const GUID& tag, uint8_t* entry);
  int64_t TotalSize() const { return total; }
  // The body as laid out so far: every block in list order.
  std::vector<uint8_t> Bytes() const;

 private:
  struct Block {
    std::unique_ptr<uint8_t[]> bytes;
    int32_t length;
  };
  std::vector<Block> blocks;
  int64_t total = 0;
};

// Writes the entries of collection into entryArea and, depth first, the
// blocks of its children.
bool LayoutCollection(BodyWriter& writer, const CPQDIF_E_Collection* collection,
                      uint8_t* entryArea);

}  // namespace corvalt

#endif  // CORVALT_ELEMENTS_BODY_WRITER_H_
