// The element tree of one record body, as the writer takes and makes it.
// Front ends hold trees only to hand them from the reader to the writer;
// what a tree means they take from the model.
#ifndef CORVALT_WRITER_TREE_H_
#define CORVALT_WRITER_TREE_H_

#include <memory>

// Complete here, so that holders of a Tree can destroy it.
#include "elements/collection.h"

namespace corvalt {
namespace writer {

using Tree = std::unique_ptr<CPQDIF_E_Collection>;

}  // namespace writer
}  // namespace corvalt

#endif  // CORVALT_WRITER_TREE_H_
