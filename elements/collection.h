// CPQDIF_E_Collection: an element that owns child elements, kept in tag
// order (equal tags in the order added).
#ifndef CORVALT_ELEMENTS_COLLECTION_H_
#define CORVALT_ELEMENTS_COLLECTION_H_

#include <cstdint>

#include "elements/child_list.h"
#include "elements/element.h"

namespace corvalt {

struct TIMESTAMPPQDIF;

class CPQDIF_E_Collection : public CPQDIF_Element {
 public:
  CPQDIF_E_Collection();
  ~CPQDIF_E_Collection() override;

  int GetElementType() override;  // 1
  void SetOwner(CPQDIF_ElementOwner* record) override;

  int GetCount() const { return int(children.size()); }
  CPQDIF_Element* GetAt(int index) const;
  // First child with the tag whose element type is elementType (-1: any).
  CPQDIF_Element* Find(const GUID& tag, int elementType) const;
  // Both take ownership of the child.
  void Add(CPQDIF_Element* child);
  void AddOrReplace(CPQDIF_Element* child);

  // Adding a block of children at once, as the body parser does: between
  // BeginBatch and EndBatch, Add appends, and EndBatch puts the children
  // in tag order in one sort (equal tags in the order added), so a block
  // whose tags descend costs no more than one whose tags ascend. Nothing
  // else may be asked of the collection in between.
  void BeginBatch();
  void EndBatch();
  // Takes n children already in tag order (equal tags in file order),
  // owned already by this collection's owner, in storage that lives as
  // long as they do (the element arena of a parsed body), as the whole
  // list. REQUIRES: the collection has no children.
  void LendChildren(CPQDIF_Element** storage, size_t n);

  void PutTimestamp(const GUID& tag, const TIMESTAMPPQDIF& time, bool replace);
  void PutText(const GUID& tag, const char* text, bool replace);
  void PutUnsInteger4Array(const GUID& tag, const uint32_t* values, int count,
                           bool replace);

 private:
  // First position whose tag is not lower (lower) / greater (upper).
  size_t LowerBound(const GUID& tag) const;
  size_t UpperBound(const GUID& tag) const;
  void Adopt(CPQDIF_Element* child);
  void Put(CPQDIF_Element* child, bool replace);

  ChildList children;
  bool batching = false;
  // Whether the children appended in the batch came in tag order.
  bool batchInOrder = true;
};

}  // namespace corvalt

#endif  // CORVALT_ELEMENTS_COLLECTION_H_
