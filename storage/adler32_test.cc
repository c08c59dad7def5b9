// The running Adler-32: zlib's value for every length and split, the
// lengths around the vector routine's block sizes among them.
#include "storage/adler32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

namespace corvalt {
namespace {

TEST(Adler32, IsZlibsValueForAnyLengthAndSplit) {
  std::vector<uint8_t> bytes(70000);
  uint32_t seed = 12345;
  for (uint8_t& b : bytes) {
    seed = seed * 1103515245u + 12345u;
    b = uint8_t(seed >> 24);
  }
  // All 0xff bytes push the sums to their largest before each reduction.
  std::vector<uint8_t> full(70000, 0xff);
  for (const std::vector<uint8_t>* data : {&bytes, &full}) {
    for (int32_t n : {0, 1, 15, 31, 32, 33, 5551, 5552, 5553, 65536, 70000}) {
      const uint32_t want = uint32_t(adler32(1, data->data(), uInt(n)));
      EXPECT_EQ(UpdateAdler32(1, data->data(), n), want) << n;
      const int32_t half = n / 3;
      EXPECT_EQ(UpdateAdler32(UpdateAdler32(1, data->data(), half),
                              data->data() + half, n - half),
                want)
          << n;
    }
  }
  EXPECT_EQ(UpdateAdler32(7, bytes.data(), -1), 7u);
}

}  // namespace
}  // namespace corvalt
