// The visited positions of a record walk.
#include "storage/walked_positions.h"

#include <algorithm>

namespace corvalt {

// Answers from the sorted list until a new position falls below its last one, then from the hash
// set for good; a repeat alone switches nothing.
bool WalkedPositions::Insert(int32_t position) {
  if (ordered_) {
    if (ascending_.empty() || position > ascending_.back()) {
      ascending_.push_back(position);
      return true;
    }
    if (std::binary_search(ascending_.begin(), ascending_.end(), position)) {
      return false;
    }
    any_.insert(ascending_.begin(), ascending_.end());
    ascending_.clear();
    ascending_.shrink_to_fit();
    ordered_ = false;
  }
  return any_.insert(position).second;
}

}  // namespace corvalt
