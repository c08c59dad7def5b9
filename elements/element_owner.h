// CPQDIF_ElementOwner: what an element knows of the record that holds its
// tree, the modified flag that every change raises. The record implements
// it, so the elements need nothing from the layer above them.
#ifndef CORVALT_ELEMENTS_ELEMENT_OWNER_H_
#define CORVALT_ELEMENTS_ELEMENT_OWNER_H_

namespace corvalt {

class CPQDIF_ElementOwner {
 public:
  virtual ~CPQDIF_ElementOwner() = default;
  virtual void SetModified(bool m) = 0;
};

}  // namespace corvalt

#endif  // CORVALT_ELEMENTS_ELEMENT_OWNER_H_
