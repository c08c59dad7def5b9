// Why opening a file or a memory image did not walk its whole chain, in
// one line for pqdif_last_error.
#ifndef CORVALT_API_OPEN_FAILURE_H_
#define CORVALT_API_OPEN_FAILURE_H_

#include <string>

#include "reader/file_reader.h"

namespace corvalt {

// "<path>: cannot open: No such file or directory", "<path>: not a PQDIF
// file (the file is empty)", "<path>: record chain broken at record 3:
// ...". REQUIRES: the walk of path failed.
std::string PathOpenFailure(const std::string& path,
                            const reader::FileReader& file);

// The same for a memory image, "memory image: ...".
std::string MemoryOpenFailure(const reader::FileReader& file);

}  // namespace corvalt

#endif  // CORVALT_API_OPEN_FAILURE_H_
