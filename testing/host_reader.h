// Test support: reads an opened handle the way a host does, through the
// exported functions only: every record described, every observation
// requested, every observation function called on every channel and
// series (one index past each end too), every array freed, every
// observation released. The fuzz target, the hostile-file table and the
// many-handles test all read files through it.
#ifndef CORVALT_TESTING_HOST_READER_H_
#define CORVALT_TESTING_HOST_READER_H_

#include <cstdint>
#include <string>

#include "api/corvalt.h"

namespace corvalt {
namespace testfile {

struct HostReadOptions {
  // Channels and series beyond these indices are not visited, so that a
  // file with a huge fan-out cannot make one read take forever.
  int maxRecords = 1 << 20;
  int maxChannels = 1 << 20;
  int maxSeries = 1 << 20;
  // Whether to write every result into the digest text.
  bool digest = false;
};

struct HostReport {
  int records = -1;           // pqdif_record_count
  int observations = 0;       // observations handed out
  int infoCalls = 0;          // observation functions that returned 1
  int seriesDecoded = 0;      // series data calls that returned an array
  int64_t valuesDecoded = 0;  // doubles in those arrays
  // Every result and output, in call order (when asked for).
  std::string digest;
};

HostReport ReadAsHost(pqdif_handle h, const HostReadOptions& options = {});

}  // namespace testfile
}  // namespace corvalt

#endif  // CORVALT_TESTING_HOST_READER_H_
