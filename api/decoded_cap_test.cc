// The host's cap on what a handle decodes, set through the environment
// when the handle is made.
#include <gtest/gtest.h>

#include <string>

#include "api/corvalt.h"
#include "api/handle.h"
#include "testing/file_builder.h"
#include "testing/file_damage.h"
#include "testing/memory_handle.h"
#include "testing/sample_files.h"
#include "testing/scoped_cap.h"

namespace corvalt {
namespace {

namespace tf = testfile;

using tf::ScopedCap;

TEST(DecodedCap, IsReadAsADecimalCountOfBytes) {
  struct Case {
    const char* text;
    int64_t cap;
  };
  const Case kCases[] = {
      {nullptr, -1},
      {"", -1},
      {"0", 0},
      {"4096", 4096},
      {"-1", -1},
      {"12k", -1},
      {" 12", -1},
      {"1e6", -1},
      {"9223372036854775807", INT64_MAX},
      {"9223372036854775808", -1},
  };
  for (const Case& c : kCases) {
    ScopedCap cap(c.text);
    EXPECT_EQ(DecodedCapFromEnvironment(), c.cap)
        << (c.text != nullptr ? c.text : "(unset)");
  }
}

// The standard sample under caps around what its container and its
// observation decode: the observation's body is loaded first, so a cap
// short of both makes its load fail as a damaged body's does, and a cap
// short of the container fails the open.
TEST(DecodedCap, LoadsPastTheCapFail) {
  const tf::BuiltFile file = tf::Build(tf::StandardSampleLayout());
  ASSERT_TRUE(file.ok);
  constexpr int kObservation = 3;
  const int64_t container = tf::BodyLength(file, 0);
  const int64_t both = container + tf::BodyLength(file, kObservation);
  struct Case {
    int64_t cap;
    int open;
    bool observation;
  };
  const Case kCases[] = {
      {-1, 1, true},         {both, 1, true},           {both - 1, 1, false},
      {container, 1, false}, {container - 1, 0, false}, {0, 0, false},
  };
  for (const Case& c : kCases) {
    const std::string text = std::to_string(c.cap);
    ScopedCap cap(c.cap < 0 ? nullptr : text.c_str());
    pqdif_handle h = pqdif_create();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(OpenHandleFromMemory(h, file.bytes.data(),
                                   int32_t(file.bytes.size()), nullptr),
              c.open)
        << c.cap;
    pqdif_observation obs = pqdif_request_observation(h, kObservation);
    EXPECT_EQ(obs != nullptr, c.observation) << c.cap;
    pqdif_release_observation(h, obs);
    // The cap holds for every file the handle opens, each from the start.
    EXPECT_EQ(OpenHandleFromMemory(h, file.bytes.data(),
                                   int32_t(file.bytes.size()), nullptr),
              c.open)
        << c.cap;
    pqdif_destroy(h);
  }
}

}  // namespace
}  // namespace corvalt
