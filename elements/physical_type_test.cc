// Tests of the physical type widths and the conversion of one value and
// of many.
#include "elements/physical_type.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "tags/tag_ids.h"

namespace corvalt {
namespace {

TEST(PhysicalType, WidthsOfEveryCode) {
  struct Case {
    int code;
    int width;
  };
  const Case kCases[] = {
      {ID_PHYS_TYPE_BOOLEAN1, 1},
      {ID_PHYS_TYPE_BOOLEAN2, 2},
      {ID_PHYS_TYPE_BOOLEAN4, 4},
      {ID_PHYS_TYPE_CHAR1, 1},
      {ID_PHYS_TYPE_CHAR2, 2},
      {ID_PHYS_TYPE_INTEGER1, 1},
      {ID_PHYS_TYPE_INTEGER2, 2},
      {ID_PHYS_TYPE_INTEGER4, 4},
      {ID_PHYS_TYPE_UNS_INTEGER1, 1},
      {ID_PHYS_TYPE_UNS_INTEGER2, 2},
      {ID_PHYS_TYPE_UNS_INTEGER4, 4},
      {ID_PHYS_TYPE_REAL4, 4},
      {ID_PHYS_TYPE_REAL8, 8},
      {ID_PHYS_TYPE_COMPLEX8, 8},
      {ID_PHYS_TYPE_COMPLEX16, 16},
      {ID_PHYS_TYPE_TIMESTAMPPQDIF, 12},
      {ID_PHYS_TYPE_GUID, 16},
      // Codes without a width of their own, inside and outside the table.
      {0, 1},
      {4, 1},
      {69, 1},
      {70, 1},
      {-5, 1},
      {-56, 1},
      {1000000, 1},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(PhysicalTypeSize(c.code), c.width) << "code " << c.code;
  }
}

// The range runs past both ends of the 70-entry table, so the early return for codes outside it is
// covered along with the entries filled with 1. Callers step through values by this width, and a
// width of 0 would leave them on the same byte.
TEST(PhysicalType, NoCodeHasWidthZero) {
  for (int code = -300; code <= 300; ++code) {
    EXPECT_GE(PhysicalTypeSize(code), 1) << "code " << code;
  }
}

// Counting over a wide range catches a code added to the list by mistake as well as one dropped
// from it. 0 and 4 have a width of 1 yet are not defined codes, so a width says nothing about
// whether a code is defined.
TEST(PhysicalType, DefinedCodesAreTheFormatsSeventeen) {
  int defined = 0;
  for (int code = -300; code <= 300; ++code) {
    if (IsDefinedPhysicalType(code)) ++defined;
  }
  EXPECT_EQ(defined, 17);
  EXPECT_TRUE(IsDefinedPhysicalType(ID_PHYS_TYPE_GUID));
  EXPECT_FALSE(IsDefinedPhysicalType(0));
  EXPECT_FALSE(IsDefinedPhysicalType(4));
}

TEST(PhysicalType, ConvertsEachKindBySignednessAndWidth) {
  struct Case {
    int code;
    // Twelve bytes fit the widest type in this table, the timestamp.
    uint8_t bytes[12];
    double expected;
  };
  // Equal bytes under different codes show the signedness: FE FF is -2 as BOOLEAN2 but 65534 as
  // UNS_INTEGER2. The boolean and character codes convert as signed integers, so a BOOLEAN1 of
  // 0xFF gives -1.0 and not 1.0.
  const Case kCases[] = {
      {ID_PHYS_TYPE_BOOLEAN1, {0xFF}, -1.0},
      {ID_PHYS_TYPE_CHAR1, {0xFE}, -2.0},
      {ID_PHYS_TYPE_INTEGER1, {0x80}, -128.0},
      {ID_PHYS_TYPE_UNS_INTEGER1, {0xFF}, 255.0},
      {ID_PHYS_TYPE_BOOLEAN2, {0xFE, 0xFF}, -2.0},
      {ID_PHYS_TYPE_CHAR2, {0x41, 0x00}, 65.0},
      {ID_PHYS_TYPE_INTEGER2, {0x00, 0x80}, -32768.0},
      {ID_PHYS_TYPE_UNS_INTEGER2, {0xFE, 0xFF}, 65534.0},
      {ID_PHYS_TYPE_BOOLEAN4, {0xFF, 0xFF, 0xFF, 0xFF}, -1.0},
      {ID_PHYS_TYPE_INTEGER4, {0x00, 0x00, 0x00, 0x80}, -2147483648.0},
      {ID_PHYS_TYPE_UNS_INTEGER4, {0xFF, 0xFF, 0xFF, 0xFF}, 4294967295.0},
      // 1.5f and 1.5 in IEEE 754, little-endian.
      {ID_PHYS_TYPE_REAL4, {0x00, 0x00, 0xC0, 0x3F}, 1.5},
      {ID_PHYS_TYPE_REAL8, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}, 1.5},
      // Day 2 and 43200.0 seconds (0x40E5180000000000) are 2.5 days.
      {ID_PHYS_TYPE_TIMESTAMPPQDIF,
       {0x02, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0x00, 0x18, 0xE5, 0x40},
       2.5},
  };
  for (const Case& c : kCases) {
    uint8_t value[16] = {};
    for (int i = 0; i < 12; ++i) value[i] = c.bytes[i];
    double out = 99.0;
    EXPECT_TRUE(ConvertValueToReal8(c.code, value, &out)) << "code " << c.code;
    EXPECT_EQ(out, c.expected) << "code " << c.code;
  }
}

TEST(PhysicalType, ValuesWithoutARealGiveZeroAndSuccess) {
  const int kCodes[] = {ID_PHYS_TYPE_COMPLEX8, ID_PHYS_TYPE_COMPLEX16,
                        ID_PHYS_TYPE_GUID};
  uint8_t value[16];
  // Every byte is non-zero, so a result of 0.0 cannot come from decoding the input.
  for (int i = 0; i < 16; ++i) value[i] = uint8_t(0x40 + i);
  for (int code : kCodes) {
    double out = 99.0;
    EXPECT_TRUE(ConvertValueToReal8(code, value, &out)) << "code " << code;
    EXPECT_EQ(out, 0.0);
  }
}

TEST(PhysicalType, UnknownCodeGivesZeroAndFailure) {
  // 0, 4 and 69 lie inside the width table, -56 and 255 outside it; all of them reach the default
  // branch, which writes 0.0 before it returns false.
  const int kCodes[] = {0, 4, 69, -56, 255};
  uint8_t value[16] = {0x7F};
  for (int code : kCodes) {
    double out = 99.0;
    EXPECT_FALSE(ConvertValueToReal8(code, value, &out)) << "code " << code;
    EXPECT_EQ(out, 0.0);
  }
}

// Many values convert exactly as each one alone does, to the bit (NaN
// payloads of REAL4 included), in runs of eight and in what is left.
TEST(PhysicalType, ManyValuesConvertAsEachAlone) {
  // The last three codes have no conversion, so both forms must return false and give 0.0 for them
  // too.
  const int kCodes[] = {ID_PHYS_TYPE_BOOLEAN1,
                        ID_PHYS_TYPE_BOOLEAN2,
                        ID_PHYS_TYPE_BOOLEAN4,
                        ID_PHYS_TYPE_CHAR1,
                        ID_PHYS_TYPE_CHAR2,
                        ID_PHYS_TYPE_INTEGER1,
                        ID_PHYS_TYPE_INTEGER2,
                        ID_PHYS_TYPE_INTEGER4,
                        ID_PHYS_TYPE_UNS_INTEGER1,
                        ID_PHYS_TYPE_UNS_INTEGER2,
                        ID_PHYS_TYPE_UNS_INTEGER4,
                        ID_PHYS_TYPE_REAL4,
                        ID_PHYS_TYPE_REAL8,
                        ID_PHYS_TYPE_COMPLEX8,
                        ID_PHYS_TYPE_COMPLEX16,
                        ID_PHYS_TYPE_TIMESTAMPPQDIF,
                        ID_PHYS_TYPE_GUID,
                        0,
                        4,
                        70};
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 gen(17);
  for (int code : kCodes) {
    const int width = PhysicalTypeSize(code);
    // With runs of eight, 1 and 7 use only the remainder, 8 is one full run with nothing left, 9
    // leaves one value and 23 is two runs and seven left. 0 must write nothing.
    for (int count : {0, 1, 7, 8, 9, 23}) {
      // The spare byte keeps the vector non-empty when count is 0.
      std::vector<uint8_t> bytes(size_t(count * width) + 1);
      for (uint8_t& b : bytes) b = uint8_t(gen());
      // The extra last entry is a guard that must still hold 77.0 after the call.
      std::vector<double> many(size_t(count) + 1, 77.0);
      const bool ok =
          ConvertValuesToReal8(code, bytes.data(), count, many.data());
      for (int k = 0; k < count; ++k) {
        double one = 0.0;
        EXPECT_EQ(ConvertValueToReal8(code, &bytes[size_t(k * width)], &one),
                  ok)
            << code;
        // Bytes are compared because random REAL4 and REAL8 input can be NaN, which is unequal to
        // itself under ==; this also tells -0.0 from 0.0.
        EXPECT_EQ(std::memcmp(&one, &many[size_t(k)], sizeof one), 0)
            << "code " << code << " value " << k << " of " << count;
      }
      EXPECT_EQ(many[size_t(count)], 77.0) << "wrote past the end";
    }
  }
}

}  // namespace
}  // namespace corvalt
