// CPQDIF_Element: the base of the tagged elements that make up a record
// body: collections, scalars and vectors.
#ifndef CORVALT_ELEMENTS_ELEMENT_H_
#define CORVALT_ELEMENTS_ELEMENT_H_

#include <cstdint>

#include "tags/guid.h"

namespace corvalt {

class CPQDIF_ElementOwner;

// A tag as two 64-bit words, its first 8 stored bytes most significant
// first, then the other 8: comparing the words orders tags exactly as
// comparing the 16 bytes does, in two comparisons instead of a call.
struct TagOrderKey {
  uint64_t high = 0;
  uint64_t low = 0;
};

TagOrderKey OrderKeyOf(const GUID& tag);

class CPQDIF_Element {
 public:
  CPQDIF_Element() = default;
  virtual ~CPQDIF_Element() = default;
  CPQDIF_Element(const CPQDIF_Element&) = delete;
  CPQDIF_Element& operator=(const CPQDIF_Element&) = delete;

  virtual int GetElementType();  // -1 for the base
  virtual void SetOwner(CPQDIF_ElementOwner* record);
  virtual void SetPhysicalType(int code);

  GUID GetTag() const { return tag; }
  // The tag's order key, kept with the tag: collections compare it on
  // every lookup.
  const TagOrderKey& OrderKey() const { return tagKey; }
  // Raises the owner's modified flag.
  void SetTag(const GUID& t);
  int GetPhysicalType() const { return physicalType; }
  int GetTypeSize() const;
  CPQDIF_ElementOwner* GetOwner() const { return owner; }

  // Converts one value in this element's physical type; *out is 0.0 on
  // every failure.
  bool ValueToReal8(const uint8_t* value, double* out) const;

  // Whether the element lies in the element arena of its record's body,
  // which frees its memory with the body: destroying it runs its
  // destructor only (DestroyElement).
  bool InArena() const { return inArena; }
  void MarkInArena() { inArena = true; }

 protected:
  void MarkModified();

  GUID tag{};
  TagOrderKey tagKey{};
  int physicalType = 0;
  bool inArena = false;
  CPQDIF_ElementOwner* owner = nullptr;
};

// Destroys an element made on the heap or in an element arena.
void DestroyElement(CPQDIF_Element* element);

// For holders of an element that own it until they hand it on.
struct ElementDeleter {
  void operator()(CPQDIF_Element* element) const { DestroyElement(element); }
};

}  // namespace corvalt

#endif  // CORVALT_ELEMENTS_ELEMENT_H_
