// Misuse of the interface beyond what the observation tests cover: every
// text output with sizes 0, negative and 1, indices at the limits of int,
// every function on a handle whose open failed, observations live across a
// failed open or a null path, and arrays freed in any order after release,
// close and destroy. Every call must return its failure value or succeed
// as the header says, with nothing written on failure.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "api/corvalt.h"
#include "storage/record_header.h"
#include "testing/file_builder.h"
#include "testing/host_reader.h"
#include "testing/observation_files.h"
#include "testing/sample_files.h"

namespace corvalt {
namespace {

namespace tf = testfile;

constexpr int kObservation = 3;  // in the standard sample

using observation_test_files::OpenedFile;

// The standard sample opened, with its observation requested.
class Misuse : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(file.ok());
    h = file.h();
    obs = pqdif_request_observation(h, kObservation);
    ASSERT_NE(obs, nullptr);
  }
  OpenedFile file{tf::StandardSampleLayout()};
  pqdif_handle h = nullptr;
  pqdif_observation obs = nullptr;
};

// A call that writes one text output into (buffer, size) and returns the
// function's result.
using TextCall =
    std::function<int(pqdif_handle, pqdif_observation, char*, int)>;

struct TextOutput {
  const char* what;
  TextCall call;
};

std::vector<TextOutput> EveryTextOutput() {
  return {
      {"record_info tag",
       [](pqdif_handle h, pqdif_observation, char* b, int n) {
         return pqdif_record_info(h, kObservation, b, n, nullptr, 0);
       }},
      {"record_info name",
       [](pqdif_handle h, pqdif_observation, char* b, int n) {
         return pqdif_record_info(h, kObservation, nullptr, 0, b, n);
       }},
      {"observation_info name",
       [](pqdif_handle h, pqdif_observation o, char* b, int n) {
         return pqdif_observation_info(h, o, nullptr, b, n, nullptr);
       }},
      {"channel_info name",
       [](pqdif_handle h, pqdif_observation o, char* b, int n) {
         return pqdif_observation_channel_info(h, o, 0, b, n, nullptr);
       }},
      {"channel_info_ex name",
       [](pqdif_handle h, pqdif_observation o, char* b, int n) {
         return pqdif_observation_channel_info_ex(h, o, 0, b, n, nullptr,
                                                  nullptr, nullptr, 0, nullptr);
       }},
      {"channel_info_ex quantity type",
       [](pqdif_handle h, pqdif_observation o, char* b, int n) {
         return pqdif_observation_channel_info_ex(h, o, 0, nullptr, 0, nullptr,
                                                  nullptr, b, n, nullptr);
       }},
      {"series_info characteristic",
       [](pqdif_handle h, pqdif_observation o, char* b, int n) {
         return pqdif_observation_series_info(h, o, 0, 1, nullptr, b, n,
                                              nullptr, 0);
       }},
      {"series_info value type",
       [](pqdif_handle h, pqdif_observation o, char* b, int n) {
         return pqdif_observation_series_info(h, o, 0, 1, nullptr, nullptr, 0,
                                              b, n);
       }},
      {"series_info_ex characteristic",
       [](pqdif_handle h, pqdif_observation o, char* b, int n) {
         return pqdif_observation_series_info_ex(
             h, o, 0, 1, nullptr, b, n, nullptr, 0, nullptr, nullptr, nullptr);
       }},
      {"series_info_ex value type",
       [](pqdif_handle h, pqdif_observation o, char* b, int n) {
         return pqdif_observation_series_info_ex(
             h, o, 0, 1, nullptr, nullptr, 0, b, n, nullptr, nullptr, nullptr);
       }},
  };
}

TEST_F(Misuse, TextOutputsOfSizeZeroOrNegativeStayUntouched) {
  for (const TextOutput& out : EveryTextOutput()) {
    for (int size : {0, -1, INT_MIN}) {
      char buffer[8] = "kept";
      EXPECT_EQ(out.call(h, obs, buffer, size), 1)
          << out.what << " size " << size;
      EXPECT_STREQ(buffer, "kept") << out.what << " size " << size;
    }
    // Size 1 has room for the terminating NUL only.
    char buffer[8] = "kept";
    EXPECT_EQ(out.call(h, obs, buffer, 1), 1) << out.what;
    EXPECT_EQ(buffer[0], '\0') << out.what;
    EXPECT_STREQ(buffer + 1, "ept") << out.what;
    // A null buffer with a positive size is skipped too.
    EXPECT_EQ(out.call(h, obs, nullptr, 64), 1) << out.what;
  }
  EXPECT_EQ(pqdif_release_observation(h, obs), 1);
}

TEST_F(Misuse, IndicesAtTheLimitsOfIntFail) {
  for (int index : {INT_MIN, INT_MIN + 1, -2, INT_MAX - 1, INT_MAX}) {
    char text[8] = "kept";
    int n = 42;
    double x = 42.0;
    double* values = nullptr;
    EXPECT_EQ(pqdif_record_info(h, index, text, 8, text, 8), 0) << index;
    EXPECT_EQ(pqdif_request_observation(h, index), nullptr) << index;
    EXPECT_EQ(pqdif_observation_channel_info(h, obs, index, text, 8, &n), 0);
    EXPECT_EQ(pqdif_observation_channel_info_ex(h, obs, index, text, 8, &n, &n,
                                                text, 8, &n),
              0);
    EXPECT_EQ(pqdif_observation_channel_freq(h, obs, index, &x), 0);
    EXPECT_EQ(pqdif_observation_channel_group_id(h, obs, index, &n), 0);
    for (int channel : {0, index}) {
      const int series = channel == 0 ? index : 0;
      EXPECT_EQ(pqdif_observation_series_info(h, obs, channel, series, &n, text,
                                              8, text, 8),
                0);
      EXPECT_EQ(pqdif_observation_series_info_ex(h, obs, channel, series, &n,
                                                 text, 8, text, 8, &n, &x, &x),
                0);
      EXPECT_EQ(
          pqdif_observation_series_data(h, obs, channel, series, &values, &n),
          0);
    }
    EXPECT_STREQ(text, "kept") << index;
    EXPECT_EQ(n, 42) << index;
    EXPECT_EQ(x, 42.0) << index;
    EXPECT_EQ(values, nullptr) << index;
  }
  EXPECT_EQ(pqdif_release_observation(h, obs), 1);
}

// Files whose open fails, and the records the walk listed before failing.
struct FailedOpen {
  const char* what;
  std::function<bool(const std::string& path)> write;
  int records;
};

bool WriteLayout(const tf::FileLayout& layout, const std::string& path) {
  return tf::WriteFile(layout, path);
}

tf::FileLayout StandardWithContainer(uint32_t style, uint32_t algorithm) {
  tf::FileLayout layout = tf::StandardSampleLayout();
  layout.container->style = style;
  layout.container->algorithm = algorithm;
  return layout;
}

TEST(MisuseOfHandles, EveryFunctionIsSafeOnAHandleWhoseOpenFailed) {
  const FailedOpen kCases[] = {
      {"missing file", [](const std::string&) { return true; }, 0},
      {"empty file", [](const std::string& p) { return tf::WriteBytes(p, {}); },
       0},
      {"not PQDIF",
       [](const std::string& p) {
         return tf::WriteBytes(p, std::vector<uint8_t>(500, 0x41));
       },
       0},
      {"whole-file compression",
       [](const std::string& p) {
         return WriteLayout(StandardWithContainer(1, 0), p);
       },
       0},
      {"unsupported algorithm",
       [](const std::string& p) {
         return WriteLayout(StandardWithContainer(2, 64), p);
       },
       0},
      {"chain broken after the data source",
       [](const std::string& p) {
         tf::BuiltFile file = tf::Build(tf::StandardSampleLayout());
         tf::SetHeaderField(file, 1, kHeaderNextPositionOffset, 0x7FFFFFF0u);
         return tf::WriteBytes(p, file.bytes);
       },
       2},
  };
  OpenedFile good(tf::StandardSampleLayout());
  ASSERT_TRUE(good.ok());
  for (const FailedOpen& c : kCases) {
    tf::TempFile file("misuse-failed.pqd");
    ASSERT_TRUE(c.write(file.path())) << c.what;
    pqdif_handle h = pqdif_create();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(pqdif_open(h, file.path().c_str()), 0) << c.what;
    EXPECT_EQ(pqdif_record_count(h), c.records) << c.what;
    char text[8] = "kept";
    EXPECT_EQ(pqdif_record_info(h, c.records, text, 8, text, 8), 0) << c.what;
    EXPECT_STREQ(text, "kept") << c.what;
    // Every function, on every listed record, one past them and before.
    tf::HostReport report = tf::ReadAsHost(h);
    EXPECT_EQ(report.records, c.records) << c.what;
    EXPECT_EQ(report.observations, 0) << c.what;
    // Required pointers still fail first, and a null path changes nothing.
    EXPECT_EQ(pqdif_open(h, nullptr), 0) << c.what;
    EXPECT_EQ(pqdif_record_count(h), c.records) << c.what;
    EXPECT_EQ(pqdif_release_observation(h, nullptr), 0) << c.what;
    EXPECT_EQ(pqdif_observation_info(h, nullptr, nullptr, nullptr, 0, nullptr),
              0)
        << c.what;
    // Closed (twice), the handle is empty and opens a sound file.
    EXPECT_EQ(pqdif_close(h), 1) << c.what;
    EXPECT_EQ(pqdif_close(h), 1) << c.what;
    EXPECT_EQ(pqdif_record_count(h), 0) << c.what;
    ASSERT_EQ(pqdif_open(h, good.path().c_str()), 1) << c.what;
    EXPECT_EQ(tf::ReadAsHost(h).valuesDecoded, 5) << c.what;
    // A failed open straight after a good one resets the handle too.
    EXPECT_EQ(pqdif_open(h, file.path().c_str()), 0) << c.what;
    EXPECT_EQ(pqdif_record_count(h), c.records) << c.what;
    pqdif_destroy(h);
  }
}

TEST_F(Misuse, FailedOpenReleasesLiveObservations) {
  tf::TempFile missing("misuse-missing.pqd");
  EXPECT_EQ(pqdif_open(h, missing.path().c_str()), 0);
  // Freed by the open (the leak check tells); the pointer is refused now.
  int channels = -1;
  EXPECT_EQ(pqdif_observation_info(h, obs, nullptr, nullptr, 0, &channels), 0);
  EXPECT_EQ(channels, -1);
  EXPECT_EQ(pqdif_release_observation(h, obs), 0);
}

TEST_F(Misuse, NullPathKeepsTheFileAndItsObservations) {
  EXPECT_EQ(pqdif_open(h, nullptr), 0);
  int channels = -1;
  EXPECT_EQ(pqdif_observation_info(h, obs, nullptr, nullptr, 0, &channels), 1);
  EXPECT_EQ(channels, 2);
  EXPECT_EQ(pqdif_release_observation(h, obs), 1);
}

TEST(MisuseOfHandles, ArraysAreFreedInAnyOrderAfterReleaseCloseAndDestroy) {
  OpenedFile a(tf::StandardSampleLayout());
  OpenedFile b(tf::StandardSampleLayout());
  ASSERT_TRUE(a.ok());
  ASSERT_TRUE(b.ok());
  std::vector<double*> arrays;
  std::vector<int> counts;
  for (pqdif_handle h : {a.h(), b.h()}) {
    pqdif_observation obs = pqdif_request_observation(h, kObservation);
    ASSERT_NE(obs, nullptr);
    for (int round = 0; round < 3; ++round) {
      double* values = nullptr;
      int count = 0;
      ASSERT_EQ(pqdif_observation_series_data(h, obs, 0, 1, &values, &count),
                1);
      arrays.push_back(values);
      counts.push_back(count);
    }
    EXPECT_EQ(pqdif_release_observation(h, obs), 1);
  }
  pqdif_free_double_array(arrays[4]);  // after its observation went
  EXPECT_EQ(pqdif_close(a.h()), 1);
  pqdif_free_double_array(arrays[1]);  // after its handle closed
  ASSERT_EQ(pqdif_open(a.h(), b.path().c_str()), 1);
  pqdif_free_double_array(arrays[0]);  // after its handle opened again
  pqdif_handle c = pqdif_create();
  ASSERT_EQ(pqdif_open(c, a.path().c_str()), 1);
  pqdif_observation obs = pqdif_request_observation(c, kObservation);
  double* late = nullptr;
  int lateCount = 0;
  ASSERT_EQ(pqdif_observation_series_data(c, obs, 0, 0, &late, &lateCount), 1);
  pqdif_destroy(c);  // with its observation still live
  // Every array still holds its values: the same on both handles.
  const double factor = 120.0 * 2.0 / 14400.0;
  for (size_t i : {size_t(2), size_t(3), size_t(5)}) {
    ASSERT_EQ(counts[i], 2);
    EXPECT_EQ(arrays[i][0], factor * 100.0 + 1.0);
    EXPECT_EQ(arrays[i][1], factor * -200.0 + 1.0);
  }
  ASSERT_EQ(lateCount, 2);
  EXPECT_EQ(late[0], 120.0 / 14400.0 * 100.0);
  // Freed after the handle that made them is gone, last first.
  pqdif_free_double_array(late);
  for (size_t i : {size_t(5), size_t(3), size_t(2)}) {
    pqdif_free_double_array(arrays[i]);
  }
  pqdif_free_double_array(nullptr);
}

}  // namespace
}  // namespace corvalt
