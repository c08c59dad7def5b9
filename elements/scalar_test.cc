// Tests of scalar values and their exact typed reads.
#include "elements/scalar.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/coding.h"
#include "elements/timestamp.h"
#include "tags/tag_ids.h"

namespace corvalt {
namespace {

// Checks the scalar from its empty state through raw storage to the typed reads. Values go in
// through SetValue or SetTimestamp, and come back through the raw copy, a typed getter or the
// conversion to double. Outputs are preset to values that differ from a correct result wherever a
// refusal or a write has to be noticed.
TEST(Scalar, NewScalarHasNoValue) {
  CPQDIF_E_Scalar scalar;
  EXPECT_EQ(scalar.GetElementType(), 2);
  EXPECT_EQ(scalar.GetPhysicalType(), 0);
  EXPECT_EQ(scalar.GetOwner(), nullptr);
  GUID zero{};
  EXPECT_EQ(scalar.GetTag(), zero);
  // 77 and 0x55 are markers that the refused GetValue must leave in place.
  int type = 77;
  uint8_t value[kScalarValueSize] = {0x55};
  EXPECT_FALSE(scalar.GetValue(type, value));
  EXPECT_EQ(type, 77);
  EXPECT_EQ(value[0], 0x55);
}

TEST(Scalar, SetValueCopiesTheWidthAndKeepsTheRest) {
  CPQDIF_E_Scalar scalar;
  uint8_t wide[16];
  for (int i = 0; i < 16; ++i) wide[i] = uint8_t(0xA0 + i);
  // A GUID fills all 16 bytes, so each byte has a known non-zero content before the narrower value
  // goes in.
  ASSERT_TRUE(scalar.SetValue(ID_PHYS_TYPE_GUID, wide));
  const uint8_t narrow[16] = {0x01, 0x02, 0x03, 0x04, 0x05};
  ASSERT_TRUE(scalar.SetValue(ID_PHYS_TYPE_UNS_INTEGER2, narrow));

  int type = 0;
  uint8_t value[kScalarValueSize];
  ASSERT_TRUE(scalar.GetValue(type, value));
  EXPECT_EQ(type, ID_PHYS_TYPE_UNS_INTEGER2);
  EXPECT_EQ(value[0], 0x01);
  EXPECT_EQ(value[1], 0x02);
  // Bytes 2 to 15 must still be 0xA2 to 0xAF from the GUID.
  for (int i = 2; i < 16; ++i) EXPECT_EQ(value[i], wide[i]) << "byte " << i;
}

// Each typed read succeeds for exactly one physical type; a failed read
// leaves its output as it was.
enum ReadOutcome { kRead, kRefused, kRefusedButTouched };

// Sorts a read into success, clean refusal or refusal that changed the output, by comparing the
// output's bytes with its preset. The value of a successful read is not checked here; the tests
// further down do that.
template <typename T>
ReadOutcome Outcome(bool ok, const T& out, const T& before) {
  if (ok) return kRead;
  return std::memcmp(&out, &before, sizeof out) == 0 ? kRefused
                                                     : kRefusedButTouched;
}

// Crosses seven typed reads with eleven stored states, 77 pairs in all, of which only the seven
// with equal types may succeed. A new typed getter needs a row in kCases, and its type must be in
// kAllTypes, or its success is never exercised.
TEST(Scalar, TypedReadsAreExact) {
  struct Case {
    int type;
    // A plain function pointer is enough because the lambdas below capture nothing.
    ReadOutcome (*read)(const CPQDIF_E_Scalar&);
  };
  const Case kCases[] = {
      {ID_PHYS_TYPE_BOOLEAN4,
       [](const CPQDIF_E_Scalar& s) {
         bool out = false;
         return Outcome(s.GetBoolean4(out), out, false);
       }},
      {ID_PHYS_TYPE_INTEGER2,
       [](const CPQDIF_E_Scalar& s) {
         int16_t out = -7;
         return Outcome(s.GetInteger2(out), out, int16_t(-7));
       }},
      {ID_PHYS_TYPE_UNS_INTEGER2,
       [](const CPQDIF_E_Scalar& s) {
         uint16_t out = 7;
         return Outcome(s.GetUnsInteger2(out), out, uint16_t(7));
       }},
      {ID_PHYS_TYPE_UNS_INTEGER4,
       [](const CPQDIF_E_Scalar& s) {
         uint32_t out = 7;
         return Outcome(s.GetUnsInteger4(out), out, uint32_t(7));
       }},
      {ID_PHYS_TYPE_REAL8,
       [](const CPQDIF_E_Scalar& s) {
         double out = -7.0;
         return Outcome(s.GetReal8(out), out, -7.0);
       }},
      {ID_PHYS_TYPE_TIMESTAMPPQDIF,
       [](const CPQDIF_E_Scalar& s) {
         TIMESTAMPPQDIF out;
         out.day = 7;
         TIMESTAMPPQDIF before = out;
         bool ok = s.GetTimestamp(out);
         // The fields are compared one by one, since a struct with a 4-byte day and an 8-byte
         // seconds field can contain padding that memcmp would also compare.
         return ok ? kRead
                   : (out.day == before.day && out.sec == before.sec
                          ? kRefused
                          : kRefusedButTouched);
       }},
      {ID_PHYS_TYPE_GUID,
       [](const CPQDIF_E_Scalar& s) {
         GUID out{};
         return Outcome(s.GetGuid(out), out, GUID{});
       }},
  };
  const int kAllTypes[] = {
      0,
      ID_PHYS_TYPE_BOOLEAN1,
      ID_PHYS_TYPE_BOOLEAN4,
      ID_PHYS_TYPE_INTEGER2,
      ID_PHYS_TYPE_INTEGER4,
      ID_PHYS_TYPE_UNS_INTEGER2,
      ID_PHYS_TYPE_UNS_INTEGER4,
      ID_PHYS_TYPE_REAL4,
      ID_PHYS_TYPE_REAL8,
      ID_PHYS_TYPE_TIMESTAMPPQDIF,
      ID_PHYS_TYPE_GUID,
  };
  const uint8_t bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  for (const Case& c : kCases) {
    for (int type : kAllTypes) {
      CPQDIF_E_Scalar scalar;
      // Type 0 leaves the scalar as constructed, which covers reads of a value that was never set.
      if (type != 0) scalar.SetValue(type, bytes);
      EXPECT_EQ(c.read(scalar), type == c.type ? kRead : kRefused)
          << "read for type " << c.type << " on type " << type;
    }
  }
}

TEST(Scalar, TypedReadsDecodeLittleEndian) {
  // The INTEGER2 read takes only 34 12 and gives 0x1234; the UNS_INTEGER4 read takes 34 12 00 80
  // and gives 0x80001234, with the top bit kept as part of the value.
  const uint8_t bytes[16] = {0x34, 0x12, 0x00, 0x80, 0, 0, 0, 0,
                             0,    0,    0,    0,    0, 0, 0, 0};
  CPQDIF_E_Scalar scalar;
  scalar.SetValue(ID_PHYS_TYPE_INTEGER2, bytes);
  int16_t i2 = 0;
  ASSERT_TRUE(scalar.GetInteger2(i2));
  EXPECT_EQ(i2, 0x1234);
  scalar.SetValue(ID_PHYS_TYPE_UNS_INTEGER4, bytes);
  uint32_t u4 = 0;
  ASSERT_TRUE(scalar.GetUnsInteger4(u4));
  EXPECT_EQ(u4, 0x80001234u);
  const uint8_t negative[16] = {0xFE, 0xFF};
  scalar.SetValue(ID_PHYS_TYPE_INTEGER2, negative);
  ASSERT_TRUE(scalar.GetInteger2(i2));
  EXPECT_EQ(i2, -2);
  uint16_t u2 = 0;
  scalar.SetValue(ID_PHYS_TYPE_UNS_INTEGER2, negative);
  ASSERT_TRUE(scalar.GetUnsInteger2(u2));
  EXPECT_EQ(u2, 0xFFFE);
}

TEST(Scalar, Boolean4IsTrueForAnyNonZeroValue) {
  struct Case {
    uint32_t stored;
    bool expected;
  };
  // 0x80000000 has only its top bit set, so a read that looked at just the low byte would wrongly
  // give false.
  const Case kCases[] = {{0, false}, {1, true}, {2, true}, {0x80000000, true}};
  for (const Case& c : kCases) {
    uint8_t bytes[16] = {};
    EncodeFixed32(bytes, c.stored);
    CPQDIF_E_Scalar scalar;
    scalar.SetValue(ID_PHYS_TYPE_BOOLEAN4, bytes);
    // Starting from the opposite of the expected result proves that the getter wrote it.
    bool out = !c.expected;
    ASSERT_TRUE(scalar.GetBoolean4(out));
    EXPECT_EQ(out, c.expected) << c.stored;
  }
}

// Both types are 4 bytes wide and 5 is the same in either, yet the read is refused: the code
// decides, not the width or the value.
TEST(Scalar, UnsInteger4FailsOnInteger4) {
  const uint8_t bytes[16] = {5};
  CPQDIF_E_Scalar scalar;
  scalar.SetValue(ID_PHYS_TYPE_INTEGER4, bytes);
  uint32_t out = 9;
  EXPECT_FALSE(scalar.GetUnsInteger4(out));
  EXPECT_EQ(out, 9u);
}

TEST(Scalar, TimestampRoundTripsAndConverts) {
  CPQDIF_E_Scalar scalar;
  TIMESTAMPPQDIF time;
  time.day = 2;
  time.sec = 43200.0;
  ASSERT_TRUE(scalar.SetTimestamp(time));
  EXPECT_EQ(scalar.GetPhysicalType(), ID_PHYS_TYPE_TIMESTAMPPQDIF);
  TIMESTAMPPQDIF back;
  ASSERT_TRUE(scalar.GetTimestamp(back));
  EXPECT_EQ(back.day, 2u);
  EXPECT_EQ(back.sec, 43200.0);
  // Stored as day (4 bytes) then seconds (8 bytes), little-endian.
  EXPECT_EQ(scalar.RawValue()[0], 0x02);
  // 43200.0 is 0x40E5180000000000, and its top byte lands last, at offset 4 + 7 = 11.
  EXPECT_EQ(scalar.RawValue()[11], 0x40);
  double days = 0.0;
  ASSERT_TRUE(scalar.ValueToReal8(scalar.RawValue(), &days));
  // 43200 of the 86400 seconds in a day are half a day, added to day 2.
  EXPECT_EQ(days, 2.5);
}

TEST(Scalar, GuidRoundTrips) {
  CPQDIF_E_Scalar scalar;
  scalar.SetValue(ID_PHYS_TYPE_GUID, ID_QT_WAVEFORM.bytes);
  GUID out{};
  ASSERT_TRUE(scalar.GetGuid(out));
  EXPECT_EQ(out, ID_QT_WAVEFORM);
}

TEST(Scalar, Real8RoundTrips) {
  uint8_t bytes[16] = {};
  EncodeDouble(bytes, -1234.5);
  CPQDIF_E_Scalar scalar;
  scalar.SetValue(ID_PHYS_TYPE_REAL8, bytes);
  double out = 0.0;
  ASSERT_TRUE(scalar.GetReal8(out));
  // -1234.5 has an exact binary form, so comparing for equality is sound.
  EXPECT_EQ(out, -1234.5);
}

}  // namespace
}  // namespace corvalt
