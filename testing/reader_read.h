// Test support: reads a FileReader the way ReadAsHost (host_reader.h)
// reads a handle, through the reader interface: the same records,
// observations, channels and series visited (one index past each end
// too), the same calls counted, and besides every series' encoding,
// definition and source and the file's integrity asked for. A file read
// both ways gives the same report; the fuzz target and the reader's tests
// check that.
#ifndef CORVALT_TESTING_READER_READ_H_
#define CORVALT_TESTING_READER_READ_H_

#include "reader/file_reader.h"
#include "testing/host_reader.h"

namespace corvalt {
namespace testfile {

// The report's digest stays empty.
HostReport ReadThroughReader(reader::FileReader& file,
                             const HostReadOptions& options = {});

}  // namespace testfile
}  // namespace corvalt

#endif  // CORVALT_TESTING_READER_READ_H_
