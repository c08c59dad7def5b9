// The host's cap on what reading one file may decode, as every front end
// (the C interface, the tool, the Python package) reads it from the
// environment and hands it to FileReader::Open.
#ifndef CORVALT_READER_DECODED_CAP_H_
#define CORVALT_READER_DECODED_CAP_H_

#include <cstdint>

namespace corvalt {

// The environment variable through which a host caps the body bytes that
// each opened file may decode.
constexpr char kMaxDecodedBytesVariable[] = "CORVALT_MAX_DECODED_BYTES";

// The cap that kMaxDecodedBytesVariable sets: a decimal count of bytes;
// -1 (no cap) when it is unset, empty, or anything but digits that fit.
int64_t DecodedCapFromEnvironment();

}  // namespace corvalt

#endif  // CORVALT_READER_DECODED_CAP_H_
