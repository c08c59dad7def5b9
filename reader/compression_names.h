// The names of a container's compression settings, for the messages and
// checks that need the values the walk refused (the reader reports the
// values themselves).
#ifndef CORVALT_READER_COMPRESSION_NAMES_H_
#define CORVALT_READER_COMPRESSION_NAMES_H_

#include <string>

namespace corvalt {
namespace reader {

// "ID_COMP_STYLE_RECORDLEVEL" and the like, or the number.
std::string CompressionStyleName(int style);
std::string CompressionAlgorithmName(int algorithm);

}  // namespace reader
}  // namespace corvalt

#endif  // CORVALT_READER_COMPRESSION_NAMES_H_
