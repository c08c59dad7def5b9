// The header positions a record walk has visited, so that a link back to
// any of them ends the walk instead of looping.
#ifndef CORVALT_STORAGE_WALKED_POSITIONS_H_
#define CORVALT_STORAGE_WALKED_POSITIONS_H_

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace corvalt {

class WalkedPositions {
 public:
  // Adds a position; false when it was visited before.
  bool Insert(int32_t position);

 private:
  // Chains of written files only ever link forward, so positions arrive
  // in ascending order and a sorted list answers at no cost; the first
  // link backwards moves them into a hash set.
  std::vector<int32_t> ascending_;
  std::unordered_set<int32_t> any_;
  bool ordered_ = true;
};

}  // namespace corvalt

#endif  // CORVALT_STORAGE_WALKED_POSITIONS_H_
