// Series far larger than a million bytes come back whole through the
// exported functions, from plain and from compressed bodies alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/corvalt.h"
#include "tags/tag_ids.h"
#include "testing/observation_files.h"

namespace corvalt {
namespace {

using namespace observation_test_files;

// A waveform of 10 MB: 1,310,720 REAL8 samples, 1280 cycles of a ramp
// of 1024 distinct values (so that deflate finds its matches at once).
std::vector<double> TenMegabyteWaveform() {
  std::vector<double> samples(10 * 1024 * 1024 / 8);
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = double(i % 1024) * 0.25 - 128.0;
  }
  return samples;
}

TEST(LargeSeries, TenMegabyteVectorIsReadFromPlainAndCompressedBodies) {
  const std::vector<double> samples = TenMegabyteWaveform();
  for (bool compressed : {false, true}) {
    tf::FileLayout layout =
        tf::OneSeriesFile(tf::Array(ID_PHYS_TYPE_REAL8, samples));
    if (compressed) layout.container = tf::ZlibContainer();
    OpenedFile f(layout);
    ASSERT_TRUE(f.ok()) << compressed;
    pqdif_observation obs = pqdif_request_observation(f.h(), 3);
    ASSERT_NE(obs, nullptr) << compressed;
    EXPECT_TRUE(SeriesValues(f.h(), obs, 0, 0) == samples) << compressed;
    int units = -1, physicalType = -1;
    double scale = 0.0, offset = 0.0;
    char text[64];
    ASSERT_EQ(pqdif_observation_series_info_ex(f.h(), obs, 0, 0, &units, text,
                                               sizeof text, text, sizeof text,
                                               &physicalType, &scale, &offset),
              1);
    EXPECT_EQ(physicalType, ID_PHYS_TYPE_REAL8) << compressed;
    EXPECT_EQ(pqdif_release_observation(f.h(), obs), 1);
  }
}

}  // namespace
}  // namespace corvalt
