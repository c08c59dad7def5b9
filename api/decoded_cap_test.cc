// The host's cap on what a handle decodes, set through the environment
// when the handle is made.
#include <gtest/gtest.h>

#include <string>

#include "api/corvalt.h"
#include "api/handle.h"
#include "testing/file_builder.h"
#include "testing/file_damage.h"
#include "testing/host_reader.h"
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

// Deflated bodies under a cap of exactly their inflated sizes together:
// the last one loaded fills the room left to it and ends in it, and the
// host reads the file whole, as it does with room to spare. A byte less
// cuts a body short.
TEST(DecodedCap, DeflatedBodiesReadWholeInRoomOfExactlyTheirSize) {
  constexpr int kObservation = 3;
  tf::FileLayout layout = tf::StandardSampleLayout();
  layout.container = tf::ZlibContainer();
  layout.compressBodies = false;
  const tf::BuiltFile plain = tf::Build(layout);
  ASSERT_TRUE(plain.ok);
  const tf::BuiltFile deflated = tf::Deflated(plain);
  ASSERT_EQ(plain.recordOffsets.size(), 4u);
  int64_t room = 0;
  for (int record = 0; record < 4; ++record) {
    room += tf::BodyLength(plain, record);
  }
  ASSERT_LT(tf::BodyLength(deflated, kObservation),
            tf::BodyLength(plain, kObservation));
  tf::HostReadOptions options;
  options.digest = true;
  auto read = [&](int64_t cap) {
    const std::string text = std::to_string(cap);
    ScopedCap scoped(cap < 0 ? nullptr : text.c_str());
    pqdif_handle h = pqdif_create();
    EXPECT_NE(h, nullptr);
    EXPECT_EQ(OpenHandleFromMemory(h, deflated.bytes.data(),
                                   int32_t(deflated.bytes.size()), nullptr),
              1)
        << cap;
    const tf::HostReport report = tf::ReadAsHost(h, options);
    pqdif_destroy(h);
    return report;
  };
  const tf::HostReport uncapped = read(-1);
  ASSERT_EQ(uncapped.seriesDecoded, 3);
  ASSERT_EQ(uncapped.valuesDecoded, 5);
  for (int64_t cap : {room, room + 1}) {
    const tf::HostReport capped = read(cap);
    EXPECT_EQ(capped.seriesDecoded, 3) << cap;
    EXPECT_EQ(capped.valuesDecoded, 5) << cap;
    EXPECT_TRUE(capped.digest == uncapped.digest) << cap;
  }
  EXPECT_LT(read(room - 1).seriesDecoded, 3);
}

}  // namespace
}  // namespace corvalt
