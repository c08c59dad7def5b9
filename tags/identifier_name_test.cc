// Display names of GUID identifier values.
#include "tags/identifier_name.h"

#include <gtest/gtest.h>

#include "tags/tag_ids.h"

namespace corvalt {
namespace {

TEST(GuidIdentifierName, NamesEveryIdentifierOfTheDictionary) {
  EXPECT_EQ(GuidIdentifierName(ID_QT_WAVEFORM), "ID_QT_WAVEFORM");
  EXPECT_EQ(
      GuidIdentifierName(GuidLiteral("67f6af9a-f753-11cf-9d89-0080c72e70a3")),
      "ID_SERIES_VALUE_TYPE_AVG");
  EXPECT_TRUE(IsKnownGuidIdentifier(ID_SERIES_VALUE_TYPE_VAL));
}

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

}  // namespace
}  // namespace corvalt
