// The structural check of a decoded record body: every collection block,
// entry, link and value must lie inside the body, where the reader would
// silently stop or skip.
#ifndef CORVALT_TOOL_BODY_VERIFIER_H_
#define CORVALT_TOOL_BODY_VERIFIER_H_

#include <cstdint>
#include <string>
#include <vector>

namespace corvalt {
namespace tool {

struct BodyProblem {
  int64_t offset;  // offset in the decoded body
  std::string message;
};

// The problems of the body's element tree, in the order found (depth
// first); at most `limit` of them.
std::vector<BodyProblem> VerifyBody(const uint8_t* body, int64_t size,
                                    size_t limit);

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_BODY_VERIFIER_H_
