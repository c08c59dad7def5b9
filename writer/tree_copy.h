// Copies and comparisons of element trees, for writing what a file read
// holds into a file of its own: every element, known tag or not, with its
// physical type and value bytes, children in their order.
#ifndef CORVALT_WRITER_TREE_COPY_H_
#define CORVALT_WRITER_TREE_COPY_H_

#include <memory>

namespace corvalt {

class CPQDIF_Element;
class CPQDIF_E_Collection;

namespace writer {

// A copy that owns its values (a read tree's vectors borrow theirs from
// their record's body); null for an element of no known element type.
std::unique_ptr<CPQDIF_Element> CopyElement(const CPQDIF_Element& element);
std::unique_ptr<CPQDIF_E_Collection> CopyTree(const CPQDIF_E_Collection& root);

// Whether two trees hold the same elements: tags, element types, physical
// types, value bytes and children in order.
bool SameTree(const CPQDIF_Element& a, const CPQDIF_Element& b);

}  // namespace writer
}  // namespace corvalt

#endif  // CORVALT_WRITER_TREE_COPY_H_
