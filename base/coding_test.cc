// Pins the little-endian byte order of the fixed-width codings.
#include "base/coding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace corvalt {
namespace {

// Checks the decoders and encoders against byte arrays written out by hand, and then against each
// other. The fixed arrays matter because a round trip alone would also pass if both directions
// shared the same wrong byte order.
TEST(Coding, DecodesLowByteFirst) {
  const uint8_t bytes[8] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
  EXPECT_EQ(DecodeFixed16(bytes), 0x0201u);
  EXPECT_EQ(DecodeFixed32(bytes), 0x04030201u);
  EXPECT_EQ(DecodeFixed64(bytes), 0x0807060504030201ull);
}

TEST(Coding, DecodesHighBitsWithoutSignSpill) {
  // Every byte has its top bit set, so one widened as signed would smear ones over the bytes above
  // it.
  const uint8_t bytes[8] = {0xFF, 0xFE, 0xFD, 0xFC, 0xFB, 0xFA, 0xF9, 0xF8};
  EXPECT_EQ(DecodeFixed16(bytes), 0xFEFFu);
  EXPECT_EQ(DecodeFixed32(bytes), 0xFCFDFEFFu);
  EXPECT_EQ(DecodeFixed64(bytes), 0xF8F9FAFBFCFDFEFFull);
  EXPECT_EQ(DecodeSigned32(bytes), int32_t(0xFCFDFEFFu));
  const uint8_t minusTwo[4] = {0xFE, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(DecodeSigned32(minusTwo), -2);
}

TEST(Coding, DecodesIeeeFloatsLittleEndian) {
  const uint8_t oneAndHalf[4] = {0x00, 0x00, 0xC0, 0x3F};
  EXPECT_EQ(DecodeFloat(oneAndHalf), 1.5f);
  const uint8_t minusTwo[8] = {0, 0, 0, 0, 0, 0, 0x00, 0xC0};
  EXPECT_EQ(DecodeDouble(minusTwo), -2.0);
  // Read from the last byte down this is 0x40D5180000000000: exponent 0x40D - 1023 = 14 and
  // significand 1.318359375, so 16384 * 1.318359375 = 21600.
  const uint8_t quarterDay[8] = {0, 0, 0, 0, 0, 0x18, 0xD5, 0x40};
  EXPECT_EQ(DecodeDouble(quarterDay), 21600.0);
}

TEST(Coding, EncodesLowByteFirst) {
  uint8_t bytes[8];
  // The filler differs from every byte encoded below, so a write past the field's width shows up
  // in the byte after it.
  std::memset(bytes, 0xAA, sizeof bytes);
  EncodeFixed16(bytes, 0x0201);
  EXPECT_EQ(bytes[0], 0x01);
  EXPECT_EQ(bytes[1], 0x02);
  EXPECT_EQ(bytes[2], 0xAA);  // nothing past the field

  EncodeFixed32(bytes, 0x04030201u);
  const uint8_t expect32[4] = {0x01, 0x02, 0x03, 0x04};
  EXPECT_EQ(std::memcmp(bytes, expect32, 4), 0);
  EXPECT_EQ(bytes[4], 0xAA);

  EncodeFixed64(bytes, 0x0807060504030201ull);
  const uint8_t expect64[8] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
  EXPECT_EQ(std::memcmp(bytes, expect64, 8), 0);

  EncodeSigned32(bytes, -2);
  const uint8_t expectMinusTwo[4] = {0xFE, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(std::memcmp(bytes, expectMinusTwo, 4), 0);
}

TEST(Coding, EncodeThenDecodeRoundTrips) {
  uint8_t bytes[8];
  for (uint32_t v : {0u, 1u, 0x80000000u, 0xFFFFFFFFu, 0x12345678u}) {
    EncodeFixed32(bytes, v);
    EXPECT_EQ(DecodeFixed32(bytes), v);
  }
  for (double d : {0.0, -0.0, 1.0 / 3.0, 86400.0, -1e300}) {
    EncodeDouble(bytes, d);
    EXPECT_EQ(DecodeDouble(bytes), d);
    // -0.0 == 0.0 holds, so the comparison above would miss a lost sign.
    EXPECT_EQ(std::signbit(DecodeDouble(bytes)), std::signbit(d));
  }
  EncodeFloat(bytes, 1.5f);
  const uint8_t oneAndHalf[4] = {0x00, 0x00, 0xC0, 0x3F};
  EXPECT_EQ(std::memcmp(bytes, oneAndHalf, 4), 0);
}

}  // namespace
}  // namespace corvalt
