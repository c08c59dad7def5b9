// The GUID value type: stored byte order, text forms and tag order.
#include "tags/guid.h"

#include <gtest/gtest.h>

#include <string>

#include "tags/tag_ids.h"

namespace corvalt {
namespace {

// Checks that a GUID keeps one stored byte order while its text follows the registry order.
// Expected bytes and texts are written out and held against the tag constants, so the constants,
// FormatGuid, ParseGuid and GuidLiteral check one another. Comparison is tested on the stored
// bytes, whose order can differ from that of the texts. The last test pins identifier numbers
// instead of GUIDs.
TEST(Guid, StoresLeadingFieldsLittleEndian) {
  // The fields 89738606, F1C3 and 11CF each have their bytes turned round, 89738606 becoming 06 86
  // 73 89; the last eight bytes stand as in the text.
  const uint8_t expected[16] = {0x06, 0x86, 0x73, 0x89, 0xC3, 0xF1, 0xCF, 0x11,
                                0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(tagContainer.bytes[i], expected[i]) << "byte " << i;
  }
  EXPECT_EQ(tagContainer.Data1(), 0x89738606u);
  EXPECT_EQ(tagContainer.Data2(), 0xF1C3u);
  EXPECT_EQ(tagContainer.Data3(), 0x11CFu);
  EXPECT_EQ(GuidFromBytes(expected), tagContainer);
}

TEST(Guid, FormatsAsLowerCaseRegistryText) {
  EXPECT_EQ(FormatGuid(tagRecObservation),
            "8973861a-f1c3-11cf-9d89-0080c72e70a3");
  // Zero fields must keep their leading zeros, or the text would fall short of 36 characters and
  // ParseGuid would refuse it.
  EXPECT_EQ(FormatGuid(GUID{}), "00000000-0000-0000-0000-000000000000");
  GUID ones;
  for (uint8_t& b : ones.bytes) b = 0xFF;
  EXPECT_EQ(FormatGuid(ones), "ffffffff-ffff-ffff-ffff-ffffffffffff");
}

// The constants against their registry forms: one per record kind, the
// signature, the two identifier defaults and one tag of each common ending.
TEST(Guid, ConstantsMatchTheirRegistryForms) {
  struct Case {
    const GUID& value;
    const char* registry;
  };
  const Case kCases[] = {
      {kRecordSignature, "4A111440-E49F-11CF-9900-505144494600"},
      {tagBlank, "89738618-F1C3-11CF-9D89-0080C72E70A3"},
      {tagContainer, "89738606-F1C3-11CF-9D89-0080C72E70A3"},
      {tagRecDataSource, "89738619-F1C3-11CF-9D89-0080C72E70A3"},
      {tagRecMonitorSettings, "B48D858C-F5F5-11CF-9D89-0080C72E70A3"},
      {tagRecObservation, "8973861A-F1C3-11CF-9D89-0080C72E70A3"},
      {tagQuantityMeasuredID, "C690E872-F755-11CF-9D89-0080C72E70A3"},
      {tagSeriesValues, "3D786F99-F76E-11CF-9D89-0080C72E70A3"},
      {tagEffective, "62F28183-F9C4-11CF-9D89-0080C72E70A3"},
      {tagChannelFrequency, "2747D442-2BD0-11D2-AE42-0060083A2628"},
      {tagChannelGroupID, "F90DE218-E67B-4CF1-A295-B021A2D46767"},
      {tagQuantitySignificantDigitsID, "A112F421-B111-11D2-9B37-0040052C2D28"},
      {tagQuantityResolutionID, "FB228EE0-FC8D-11D2-B49A-006008B37183"},
      {tagChanTriggerTypeID, "0FA118C2-CB4A-11D2-B30B-FE25CB9A1760"},
      {tagSettingPhysicalConnection, "9F256EE0-803B-11D3-B92F-0050DA2B1F4D"},
      {tagTriggerDeadBand, "5B12F432-FF54-11D3-B968-0050DA2B1F4D"},
      {ID_QT_WAVEFORM, "67F6AF80-F753-11CF-9D89-0080C72E70A3"},
      {ID_SERIES_VALUE_TYPE_VAL, "67F6AF97-F753-11CF-9D89-0080C72E70A3"},
  };
  for (const Case& c : kCases) {
    GUID parsed;
    // ASSERT ends the test at the first text refused, since parsed has no value until ParseGuid
    // succeeds.
    ASSERT_TRUE(ParseGuid(c.registry, &parsed)) << c.registry;
    EXPECT_EQ(parsed, c.value) << c.registry;
  }
}

TEST(Guid, ParseRoundTripsFormattedText) {
  const GUID kValues[] = {tagContainer, tagChannelGroupID,
                          tagQuantityResolutionID, kRecordSignature, GUID{}};
  for (const GUID& value : kValues) {
    GUID parsed;
    ASSERT_TRUE(ParseGuid(FormatGuid(value), &parsed));
    EXPECT_EQ(parsed, value) << FormatGuid(value);
  }
  // FormatGuid writes no braces and no capitals, so the braced form needs its own case.
  GUID braced;
  ASSERT_TRUE(ParseGuid("{8973861A-F1C3-11CF-9D89-0080C72E70A3}", &braced));
  EXPECT_EQ(braced, tagRecObservation);
}

TEST(Guid, ParseRejectsMalformedTextAndLeavesOutput) {
  // The short and long texts and the lone brace miss the length of 36; the moved hyphen keeps it
  // but puts an f at index 8; the g passes the layout tests and fails as a digit; round brackets
  // give 38 characters but are not stripped.
  const char* kBad[] = {
      "",
      "8973861a-f1c3-11cf-9d89-0080c72e70a",     // one digit short
      "8973861a-f1c3-11cf-9d89-0080c72e70a30",   // one digit long
      "8973861af1c3-11cf-9d89-0080c72e70a3-",    // hyphen moved
      "8973861g-f1c3-11cf-9d89-0080c72e70a3",    // not hexadecimal
      "{8973861a-f1c3-11cf-9d89-0080c72e70a3",   // unbalanced brace
      "(8973861a-f1c3-11cf-9d89-0080c72e70a3)",  // wrong brackets
  };
  for (const char* text : kBad) {
    // A known value beforehand shows that a refusal writes nothing, even one found at the digits.
    GUID out = tagContainer;
    EXPECT_FALSE(ParseGuid(text, &out)) << text;
    EXPECT_EQ(out, tagContainer) << text;
  }
}

TEST(Guid, LiteralIsTheRegistryFormInStoredOrder) {
  static_assert(
      GuidLiteral("8973861a-f1c3-11cf-9d89-0080c72e70a3").bytes[0] == 0x1A,
      "built at compile time, the first field stored little-endian");
  EXPECT_EQ(GuidLiteral("8973861a-f1c3-11cf-9d89-0080c72e70a3"),
            tagRecObservation);
  // Capitals and small letters give the same digits, through separate branches of Digit.
  EXPECT_EQ(GuidLiteral("FB228EE0-FC8D-11D2-B49A-006008B37183"),
            tagQuantityResolutionID);
  EXPECT_EQ(GuidLiteral("f90de218-e67b-4cf1-a295-b021a2d46767"),
            tagChannelGroupID);
  EXPECT_EQ(GuidLiteral("00000000-0000-0000-0000-000000000000"), GUID{});
  const GUID ones = GuidLiteral("ffffffff-ffff-ffff-ffff-ffffffffffff");
  for (uint8_t b : ones.bytes) EXPECT_EQ(b, 0xFF);
}

TEST(Guid, EqualOnlyWhenAllSixteenBytesAgree) {
  for (int i = 0; i < 16; ++i) {
    GUID other = tagRecObservation;
    // Flipping one bit always changes the byte, so a comparison that skipped byte i would call the
    // two equal.
    other.bytes[i] ^= 0x01;
    EXPECT_NE(other, tagRecObservation) << "byte " << i;
    EXPECT_NE(CompareGuid(other, tagRecObservation), 0) << "byte " << i;
  }
}

TEST(Guid, OrdersByStoredBytesNotRegistryText) {
  // Stored 18 E2 0D F9 before 42 D4 47 27, whereas the registry texts
  // F90DE218 and 2747D442 sort the other way.
  EXPECT_TRUE(tagChannelGroupID < tagChannelFrequency);
  EXPECT_FALSE(tagChannelFrequency < tagChannelGroupID);
  // As a character 2 sorts below f, the reverse of the stored bytes 42 and 18.
  EXPECT_LT(FormatGuid(tagChannelFrequency), FormatGuid(tagChannelGroupID));
  // Stored 8D 85 8D B4 before 8F 85 8D B4.
  EXPECT_TRUE(tagChannelDefns < tagChannelDefnIdx);
  EXPECT_LT(CompareGuid(tagContainer, tagChannelGroupID), 0);
  EXPECT_EQ(CompareGuid(tagContainer, tagContainer), 0);
  EXPECT_FALSE(tagContainer < tagContainer);
  // The first stored byte decides over later ones: 0x80 of byte 0 against
  // 0x01 with every later byte at its maximum.
  GUID low{}, high{};
  low.bytes[0] = 0x01;
  for (int i = 1; i < 16; ++i) low.bytes[i] = 0xFF;
  // 0x80 also needs an unsigned comparison: as a signed char it would be -128 and sort below 1.
  high.bytes[0] = 0x80;
  EXPECT_TRUE(low < high);
}

TEST(TagIds, IntegerValuesTheLogicTests) {
  // The series methods are separate bits, so a sum such as 1 + 4 = 5 still shows which ones it
  // holds.
  EXPECT_EQ(ID_COMP_ALG_PKZIPCL, 64);
  EXPECT_EQ(ID_COMP_ALG_ZLIB, 1);
  EXPECT_EQ(ID_COMP_STYLE_TOTALFILE, 1);
  EXPECT_EQ(ID_COMP_STYLE_RECORDLEVEL, 2);
  EXPECT_EQ(ID_SERIES_METHOD_VALUES, 1);
  EXPECT_EQ(ID_SERIES_METHOD_SCALED, 2);
  EXPECT_EQ(ID_SERIES_METHOD_INCREMENT, 4);
  EXPECT_EQ(ID_TRIGGER_METH_CHANNEL, 1);
  EXPECT_EQ(ID_XFORMER_TYPE_PT, 1);
  EXPECT_EQ(ID_XFORMER_TYPE_CT, 2);
}

}  // namespace
}  // namespace corvalt
