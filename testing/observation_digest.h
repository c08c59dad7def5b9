// Test support: what a reader gives of each observation of a file, as one
// text per observation: name, times, trigger, every channel's description
// and every series' description, encoding and values (as the bits of each
// double). Two files whose observations read alike give equal digests
// whatever their record layout, so a file written again compares with the
// file it came from.
#ifndef CORVALT_TESTING_OBSERVATION_DIGEST_H_
#define CORVALT_TESTING_OBSERVATION_DIGEST_H_

#include <string>
#include <vector>

#include "elements/timestamp.h"

namespace corvalt {
namespace testfile {

struct ObservationDigest {
  TIMESTAMPPQDIF start;
  std::string text;
};

// Every observation of the file at path in file order; empty when it
// cannot be opened. With encodings false, the series' physical types,
// scales and offsets are left out (a file written from values stores them
// its own way).
std::vector<ObservationDigest> DigestFile(const std::string& path,
                                          bool encodings = true);

// The digests in the order a rewrite puts them: by start time, equal
// times in their order.
std::vector<ObservationDigest> InTimeOrder(std::vector<ObservationDigest> d);

// The texts alone.
std::vector<std::string> Texts(const std::vector<ObservationDigest>& d);

}  // namespace testfile
}  // namespace corvalt

#endif  // CORVALT_TESTING_OBSERVATION_DIGEST_H_
