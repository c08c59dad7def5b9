// Complete inflation of a record body for the check: unlike the reader,
// which keeps whatever inflated before an error, the check needs to know
// whether the zlib stream ended properly.
#ifndef CORVALT_TOOL_BODY_INFLATE_H_
#define CORVALT_TOOL_BODY_INFLATE_H_

#include <cstdint>
#include <string>
#include <vector>

namespace corvalt {
namespace tool {

struct InflateResult {
  bool complete = false;      // the zlib stream ended with its trailer
  std::string error;          // why not, when not complete
  int64_t unusedInput = 0;    // stored bytes after the end of the stream
  std::vector<uint8_t> body;  // what was inflated (also when incomplete)
};

// Inflates stored bytes as one zlib stream; the output stops at the
// largest block the reader's streams hold.
InflateResult InflateBody(const uint8_t* stored, int64_t size);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_BODY_INFLATE_H_
