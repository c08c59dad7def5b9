// Display names of GUID identifier values.
#include "tags/identifier_name.h"

#include <gtest/gtest.h>

#include <string>

#include "tags/tag_dictionary.h"
#include "tags/tag_ids.h"

namespace corvalt {
namespace {

TEST(GuidIdentifierName, NamesEveryIdentifierOfTheDictionary) {
  EXPECT_EQ(GuidIdentifierName(ID_QT_WAVEFORM), "ID_QT_WAVEFORM");
  // Spelled as GUID text and not by its constant, so the value the dictionary holds is checked
  // without relying on tag_ids.h.
  EXPECT_EQ(
      GuidIdentifierName(GuidLiteral("67f6af9a-f753-11cf-9d89-0080c72e70a3")),
      "ID_SERIES_VALUE_TYPE_AVG");
  EXPECT_TRUE(IsKnownGuidIdentifier(ID_SERIES_VALUE_TYPE_VAL));
}

// Misses take three forms: the zero GUID, a GUID that is a tag but no identifier value, and the
// waveform value with its last byte changed from a3 to a4. The last one is missed only if the
// lookup compares all sixteen bytes.
TEST(GuidIdentifierName, ShowsAnUnnamedValueAsItsTextAndUnrecognised) {
  const GUID kUnnamed[] = {
      GUID{},
      // A tag is not an identifier value.
      tagQuantityTypeID,
      GuidLiteral("67f6af80-f753-11cf-9d89-0080c72e70a4"),
  };
  for (const GUID& value : kUnnamed) {
    EXPECT_EQ(GuidIdentifierName(value), FormatGuid(value) + " (unrecognised)");
    EXPECT_FALSE(IsKnownGuidIdentifier(value)) << FormatGuid(value);
  }
}

const TagDictionary& Dictionary() { return TagDictionary::Instance(); }

// Each row goes round the long way: its parent tag is turned into a name, and that name with the
// value as text must lead back to the row's own name.
TEST(IdentifierValueName, NamesEveryRowOfBothIdentifierTables) {
  for (const IntIdentifierRow& row : Dictionary().IntIdentifiers()) {
    const char* tag = Dictionary().LookupTagName(row.parent);
    EXPECT_STREQ(IdentifierValueName(tag, std::to_string(row.value)), row.name)
        << tag << " " << row.value;
  }
  for (const GuidIdentifierRow& row : Dictionary().GuidIdentifiers()) {
    const char* tag = Dictionary().LookupTagName(row.parent);
    EXPECT_STREQ(IdentifierValueName(tag, FormatGuid(row.value)), row.name)
        << tag;
  }
  // The loops above pass on empty tables, so the sizes are pinned as well; adding an identifier
  // row means changing the count here.
  EXPECT_EQ(Dictionary().IntIdentifiers().size(), 166u);
  EXPECT_EQ(Dictionary().GuidIdentifiers().size(), 351u);
}

TEST(IdentifierValueName, TakesGuidTextInEitherCaseWithBraces) {
  EXPECT_STREQ(IdentifierValueName("tagQuantityTypeID",
                                   "{67F6AF80-F753-11CF-9D89-0080C72E70A3}"),
               "ID_QT_WAVEFORM");
  // A minus sign is accepted and -0 reads as 0, which is a phase with a name.
  EXPECT_STREQ(IdentifierValueName("tagPhaseID", "-0"), "ID_PHASE_NONE");
}

// The match is exact on both arguments. Blanks, a plus sign, hex and a decimal point are refused,
// and tagPhaseId fails on the case of one letter. 4294967297 is 2^32 + 1, so cutting it to 32 bits
// would give 1 and wrongly name ID_PHASE_AN.
TEST(IdentifierValueName, NamesNothingElse) {
  struct Case {
    const char* tag;
    const char* value;
  };
  const Case kUnnamed[] = {
      {"tagPhaseID", "99999"},
      {"tagPhaseID", "10"},  // a gap between defined phases
      {"tagPhaseID", "-1"},
      {"tagPhaseID", " 1"},
      {"tagPhaseID", "1 "},
      {"tagPhaseID", "+1"},
      {"tagPhaseID", "0x1"},
      {"tagPhaseID", ""},
      {"tagPhaseID", "4294967297"},  // 1 beyond 32 bits
      {"tagQuantityUnitsID", "1.0"},
      // A value of another tag, integer or GUID.
      {"tagQuantityMeasuredID", "18"},
      {"tagValueTypeID", "67f6af80-f753-11cf-9d89-0080c72e70a3"},
      {"tagQuantityTypeID", "1"},
      {"tagQuantityTypeID", "67f6af80-f753-11cf-9d89-0080c72e70a4"},
      {"tagQuantityTypeID", "67f6af80-f753-11cf-9d89-0080c72e70a"},
      {"tagPhaseId", "1"},
      {"", "1"},
      {"< Blank >", "0"},
      {"ID_PHASE_AN", "1"},
  };
  for (const Case& c : kUnnamed) {
    EXPECT_EQ(IdentifierValueName(c.tag, c.value), nullptr)
        << c.tag << " " << c.value;
  }
}

}  // namespace
}  // namespace corvalt
