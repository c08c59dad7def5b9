// Test support: files of every class of input that once made a host use
// memory or time out of proportion to the file, built at any scale so that
// tests can compare two sizes of a class and the fuzz corpus can hold
// small ones.
#ifndef CORVALT_TESTING_HOSTILE_INPUTS_H_
#define CORVALT_TESTING_HOSTILE_INPUTS_H_

#include <cstdint>
#include <vector>

namespace corvalt {
namespace testfile {

enum class HostileKind {
  // `count` observation headers whose links share one deflated body that
  // inflates to `bytes` of collection entries (1: a record with its own).
  kSharedBody,
  // `count` observations, each a deflated body inflating to `bytes` of
  // scalars.
  kInflatingBodies,
  // One observation body of `count` scalars whose tags descend, plain and
  // deflated.
  kDescendingTags,
  kDescendingTagsDeflated,
  // `count` channel settings, the one for the channel last, and `count`
  // series of that channel.
  kManySettings,
  // `count` channel settings, the one for the channel last, and `count`
  // observations of one series of that channel.
  kManySettingsManyObservations,
  // `count` monitor settings whose loads fail once the body budget is
  // spent by records over the whole file, then `count` observations.
  kFailedLoads,
  // `count` channels of one definition whose name is `bytes` long.
  kLongNames,
  // `count` increment-coded series, each claiming `bytes` points.
  kHugeIncrements,
  // `count` observation records of one value each.
  kManyRecords,
  // The same, the last record linking back to the first observation.
  kLoopingChain,
  // One series of `bytes` one-byte values, deflated, and `count` - 1 more
  // series of its channel that share it.
  kSharedSeries,
  // One series whose one-byte values, `bytes` of them, deflate into a
  // small file.
  kVectorAtAllowance,
  // `count` series whose values entries all link to one deflated vector
  // of `bytes` one-byte values.
  kSharedVector,
  // `count` channel definitions and an observation of `count` channels,
  // one on each.
  kManyDefinitions,
  // `count` channels of one definition, all named alike.
  kManyEqualNames,
};

struct HostileClass {
  HostileKind kind;
  const char* name;  // short, usable as a file name
};

// Every class, in the order above.
const std::vector<HostileClass>& HostileClasses();

// A scale of a class: count and bytes as BuildHostile takes them.
struct HostileScale {
  HostileKind kind;
  int count;
  int64_t bytes;
};

// Every class at a scale that each front end reads in well under a second,
// for the bounded tests of the tool and of the Python package (which also
// read each at twice the count).
const std::vector<HostileScale>& FrontEndScales();

// The file image of a class at a scale; see HostileKind for what count
// and bytes mean to each.
std::vector<uint8_t> BuildHostile(HostileKind kind, int count, int64_t bytes);

}  // namespace testfile
}  // namespace corvalt

#endif  // CORVALT_TESTING_HOSTILE_INPUTS_H_
