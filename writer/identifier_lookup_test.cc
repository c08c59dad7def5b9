// Tests of identifier lookups by name: full names, short ones in any
// case, numbers and GUID texts, and names of nothing.
#include "writer/identifier_lookup.h"

#include <gtest/gtest.h>

#include "tags/tag_ids.h"

namespace corvalt {
namespace writer {
namespace {

TEST(IdentifierLookup, NamesWithOrWithoutTheirPrefixInAnyCase) {
  EXPECT_EQ(IntIdentifierNamed(tagPhaseID, "ID_PHASE_", "ID_PHASE_BN"),
            ID_PHASE_BN);
  EXPECT_EQ(IntIdentifierNamed(tagPhaseID, "ID_PHASE_", "bn"), ID_PHASE_BN);
  EXPECT_EQ(IntIdentifierNamed(tagQuantityUnitsID, "ID_QU_", "volts"),
            ID_QU_VOLTS);
  EXPECT_EQ(IntIdentifierNamed(tagQuantityUnitsID, "ID_QU_", "42"), 42);
  // A name of another family names nothing here.
  EXPECT_FALSE(IntIdentifierNamed(tagPhaseID, "ID_PHASE_", "volts"));
  EXPECT_FALSE(IntIdentifierNamed(tagPhaseID, "ID_PHASE_", ""));

  EXPECT_EQ(GuidIdentifierNamed(tagValueTypeID, "ID_SERIES_VALUE_TYPE_", "VAL"),
            ID_SERIES_VALUE_TYPE_VAL);
  EXPECT_EQ(GuidIdentifierNamed(tagQuantityTypeID, "ID_QT_", "ID_QT_WAVEFORM"),
            ID_QT_WAVEFORM);
  EXPECT_EQ(GuidIdentifierNamed(tagQuantityTypeID, "ID_QT_",
                                "{67F6AF80-F753-11CF-9D89-0080C72E70A3}"),
            ID_QT_WAVEFORM);
  EXPECT_FALSE(
      GuidIdentifierNamed(tagValueTypeID, "ID_SERIES_VALUE_TYPE_", "waveform"));
}

}  // namespace
}  // namespace writer
}  // namespace corvalt
