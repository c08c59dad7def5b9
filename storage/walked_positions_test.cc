// Tests of the visited positions of a record walk, in order and out of it.
#include "storage/walked_positions.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvalt {
namespace {

// Feeds each sequence to a fresh WalkedPositions and checks the answer at every step, both while
// the sorted list serves and after the switch to the hash set.
TEST(WalkedPositions, RefusesEveryPositionSeenBefore) {
  struct Case {
    const char* name;
    std::vector<int32_t> positions;
    std::vector<bool> added;
  };
  // Only the last two rows reach the hash set: 300 after 500 is new but lower, so 0 and 500 move
  // over and must still be refused.
  const Case kCases[] = {
      {"ascending", {0, 64, 500, 9000}, {true, true, true, true}},
      {"the last again", {0, 64, 64}, {true, true, false}},
      {"an earlier one", {0, 64, 500, 64}, {true, true, true, false}},
      {"the first", {100, 200, 100}, {true, true, false}},
      {"back to a new one, then old ones",
       {0, 500, 300, 500, 0, 300, 700},
       {true, true, true, false, false, false, true}},
      {"below every one", {500, 100, 50, 100}, {true, true, true, false}},
  };
  for (const Case& c : kCases) {
    WalkedPositions walked;
    for (size_t i = 0; i < c.positions.size(); ++i) {
      EXPECT_EQ(walked.Insert(c.positions[i]), c.added[i])
          << c.name << ", step " << i;
    }
  }
}

}  // namespace
}  // namespace corvalt
