// The tag dictionary: table contents and order after loading, and the
// lookups by binary search.
#include "tags/tag_dictionary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tags/dictionary_rows.h"
#include "tags/tag_ids.h"
#include "testing/identifier_list.h"

namespace corvalt {
namespace {

const TagDictionary& Dictionary() { return TagDictionary::Instance(); }

// Asked for during static initialisation, before main runs.
const char* const kNameLookedUpAtStaticInit =
    TagDictionary::Instance().LookupTagName(tagRecObservation);

// Takes the GUID by value, so the caller's constant stays as it is. Byte 15 is the last one
// compared, which makes the result a close neighbour of the original in table order.
GUID WithLastByte(GUID g, uint8_t last) {
  g.bytes[15] = last;
  return g;
}

// Rows of each family, one case a parent tag; the cases together cover
// every row of the table.
struct FamilySize {
  const GUID& parent;
  size_t rows;
};
// Works for both identifier tables, since it needs only a parent in the row; N is deduced from the
// array, so a family can be added without giving a length.
template <typename Row, size_t N>
void ExpectFamilySizes(const std::vector<Row>& table,
                       const FamilySize (&families)[N]) {
  size_t total = 0;
  for (const FamilySize& family : families) {
    size_t count = 0;
    for (const Row& row : table) {
      if (row.parent == family.parent) ++count;
    }
    EXPECT_EQ(count, family.rows) << Dictionary().LookupTagName(family.parent);
    total += count;
  }
  // Rows whose parent is not listed are counted in no family, so they show up here as a total
  // below the table size. A parent listed twice would push the total above it.
  EXPECT_EQ(total, table.size());
}

TEST(TagDictionary, InstanceIsOneObject) {
  EXPECT_EQ(&TagDictionary::Instance(), &TagDictionary::Instance());
}

// The order in which separate source files initialise their globals is not fixed, so the lookup
// may run before the dictionary's own load-time reference is set. It works either way because the
// first call to Instance() builds the tables.
TEST(TagDictionary, IsCompleteForStaticInitialisers) {
  EXPECT_STREQ(kNameLookedUpAtStaticInit, "tagRecObservation");
}

// A row added to or dropped from a table must be matched here, and for identifiers also in the
// family counts further down.
TEST(TagDictionary, TablesHoldEveryRow) {
  EXPECT_EQ(Dictionary().Tags().size(), 137u);
  EXPECT_EQ(Dictionary().IntIdentifiers().size(), 166u);
  EXPECT_EQ(Dictionary().PhysicalTypes().size(), 17u);
  EXPECT_EQ(Dictionary().GuidIdentifiers().size(), 351u);
}

// Uses memcmp on the raw bytes and not CompareGuid, so the comparison that sorted the table is not
// also its judge. Checking neighbours is enough for the whole order, and the strict less-than also
// rules out two rows with the same tag.
TEST(TagDictionary, TagTableIsStrictlyAscendingByStoredBytes) {
  const std::vector<TagRow>& tags = Dictionary().Tags();
  for (size_t i = 1; i < tags.size(); ++i) {
    EXPECT_LT(std::memcmp(tags[i - 1].tag.bytes, tags[i].tag.bytes, 16), 0)
        << tags[i - 1].name << " / " << tags[i].name;
  }
}

TEST(TagDictionary, TagTableStartsAndEndsByStoredBytes) {
  const std::vector<TagRow>& tags = Dictionary().Tags();
  // Stops the test on a short table, since the indexing below would otherwise read past its end.
  ASSERT_GE(tags.size(), 3u);
  EXPECT_STREQ(tags[0].name, "tagContainer");
  EXPECT_STREQ(tags[1].name, "tagVersionInfo");
  EXPECT_STREQ(tags[2].name, "tagFileName");
  EXPECT_STREQ(tags.back().name, "tagQuantityResolutionID");
  const uint8_t kLastPrefix[4] = {0xE0, 0x8E, 0x22, 0xFB};
  EXPECT_EQ(std::memcmp(tags.back().tag.bytes, kLastPrefix, 4), 0);
}

// tagContainer, tagChannelGroupID, tagChannelFrequency in stored order,
// though their registry texts sort frequency, container, group.
TEST(TagDictionary, TagTableOrderIsNotRegistryTextOrder) {
  const std::vector<TagRow>& tags = Dictionary().Tags();
  // FindTag returns a pointer into the same vector, so subtracting its start gives the row's
  // index.
  auto position = [&](const GUID& tag) {
    const TagRow* row = Dictionary().FindTag(tag);
    EXPECT_NE(row, nullptr);
    return row - tags.data();
  };
  EXPECT_LT(position(tagContainer), position(tagChannelGroupID));
  EXPECT_LT(position(tagChannelGroupID), position(tagChannelFrequency));
  EXPECT_LT(position(tagChannelDefns), position(tagChannelDefnIdx));
}

TEST(TagDictionary, NamesAndTagsAreUnique) {
  std::set<std::string> names;
  for (const TagRow& row : Dictionary().Tags()) {
    EXPECT_TRUE(names.insert(row.name).second) << row.name;
  }
  // One set serves both loops, so an integer identifier may not share its name with a GUID
  // identifier either.
  std::set<std::string> idNames;
  for (const IntIdentifierRow& row : Dictionary().IntIdentifiers()) {
    EXPECT_TRUE(idNames.insert(row.name).second) << row.name;
  }
  for (const GuidIdentifierRow& row : Dictionary().GuidIdentifiers()) {
    EXPECT_TRUE(idNames.insert(row.name).second) << row.name;
  }
}

TEST(TagDictionary, EveryTagRowIsFoundByItsOwnTag) {
  for (const TagRow& row : Dictionary().Tags()) {
    EXPECT_EQ(Dictionary().FindTag(row.tag), &row) << row.name;
    // Both sides are char pointers, so this compares addresses: the lookup must hand back the
    // row's own name and not merely equal text.
    EXPECT_EQ(Dictionary().LookupTagName(row.tag), row.name);
    const bool blank = std::strcmp(row.name, "< Blank >") == 0;
    EXPECT_TRUE(blank || std::strncmp(row.name, "tag", 3) == 0) << row.name;
  }
}

TEST(TagDictionary, LooksUpTagNames) {
  struct Case {
    GUID key;
    const char* name;
  };
  GUID ones;
  for (uint8_t& b : ones.bytes) b = 0xFF;
  // Above tagContainer, below tagVersionInfo (they differ in byte 0 only).
  const GUID between = WithLastByte(tagContainer, 0xFF);
  // The misses reach each way out of the search. The zero GUID lands on the first row,
  // tagContainer, and is refused because it sorts before that row; the value between two tags is
  // refused at tagVersionInfo in the same way; the all-FF value runs off the end of the table.
  const Case kCases[] = {
      {tagBlank, "< Blank >"},
      {tagContainer, "tagContainer"},
      {tagRecDataSource, "tagRecDataSource"},
      {tagRecMonitorSettings, "tagRecMonitorSettings"},
      {tagRecObservation, "tagRecObservation"},
      {tagChannelGroupID, "tagChannelGroupID"},
      {tagQuantityResolutionID, "tagQuantityResolutionID"},
      {GUID{}, "< Unrecognized >"},  // below every tag
      {between, "< Unrecognized >"},
      {ones, "< Unrecognized >"},  // above every tag
      {WithLastByte(tagRecObservation, 0xA2), "< Unrecognized >"},
      {WithLastByte(tagRecObservation, 0xA4), "< Unrecognized >"},
      {ID_QT_WAVEFORM, "< Unrecognized >"},  // identifier rows are not tags
      {ID_SERIES_VALUE_TYPE_VAL, "< Unrecognized >"},
      {kRecordSignature, "< Unrecognized >"},
  };
  for (const Case& c : kCases) {
    EXPECT_STREQ(Dictionary().LookupTagName(c.key), c.name)
        << FormatGuid(c.key);
  }
  // The name lookup turns a miss into a text, so the null underneath is checked directly.
  EXPECT_EQ(Dictionary().FindTag(ones), nullptr);
  EXPECT_EQ(Dictionary().FindTag(between), nullptr);
}

TEST(TagDictionary, TagDifferingInLastByteIsNotFound) {
  for (const TagRow& row : Dictionary().Tags()) {
    const uint8_t last = row.tag.bytes[15];
    // The casts wrap within a byte, 0 going down to 255 and 255 up to 0, so both neighbours differ
    // from the original whatever its last byte is.
    for (uint8_t changed : {uint8_t(last - 1), uint8_t(last + 1)}) {
      EXPECT_EQ(Dictionary().FindTag(WithLastByte(row.tag, changed)), nullptr)
          << row.name;
    }
  }
}

// Strict order on the pair means that no parent has the same value twice, while different parents
// may share one: 1 occurs under both tagPhaseID and tagTriggerMethodID.
TEST(TagDictionary, IntIdentifiersSortedByParentThenValue) {
  const std::vector<IntIdentifierRow>& rows = Dictionary().IntIdentifiers();
  for (size_t i = 1; i < rows.size(); ++i) {
    const int order = CompareGuid(rows[i - 1].parent, rows[i].parent);
    EXPECT_TRUE(order < 0 || (order == 0 && rows[i - 1].value < rows[i].value))
        << rows[i - 1].name << " / " << rows[i].name;
  }
}

// A parent without a tag row would be shown as "< Unrecognized >", and no tag name would lead to
// its identifiers.
TEST(TagDictionary, IdentifierParentsAreTagRows) {
  for (const IntIdentifierRow& row : Dictionary().IntIdentifiers()) {
    EXPECT_NE(Dictionary().FindTag(row.parent), nullptr) << row.name;
  }
  for (const GuidIdentifierRow& row : Dictionary().GuidIdentifiers()) {
    EXPECT_NE(Dictionary().FindTag(row.parent), nullptr) << row.name;
  }
}

// The 38 units come from the units table and the other 128 rows from the array of integer
// identifiers, which adds up to 166.
TEST(TagDictionary, IntIdentifierFamiliesAreComplete) {
  const FamilySize kFamilies[] = {
      {tagCompressionStyleID, 3},
      {tagCompressionAlgorithmID, 3},
      {tagPhaseID, 32},
      {tagQuantityUnitsID, 38},
      {tagStorageMethodID, 3},
      {tagHintGreekPrefixID, 11},
      {tagHintPreferredUnitsID, 3},
      {tagHintDefaultDisplayID, 6},
      {tagTriggerTypeID, 6},
      {tagXDTransformerTypeID, 2},
      {tagTriggerMethodID, 5},
      {tagQuantityMeasuredID, 18},
      {tagChanTriggerTypeID, 29},
      {tagSettingPhysicalConnection, 7},
  };
  ExpectFamilySizes(Dictionary().IntIdentifiers(), kFamilies);
}

TEST(TagDictionary, LooksUpIntIdentifiers) {
  struct Case {
    const GUID& parent;
    int32_t value;
    const char* name;  // null: no row
  };
  // A miss inside a family still lands on some row or on the end. Phase -1 lands on the row for 0,
  // and phase 35 goes past the family's last row, 34, to another parent's row or the end; each is
  // refused because its key differs.
  const Case kCases[] = {
      {tagPhaseID, 1, "ID_PHASE_AN"},
      {tagPhaseID, 0, "ID_PHASE_NONE"},
      {tagPhaseID, 34, "ID_PHASE_GENERAL_16"},
      {tagPhaseID, 10, nullptr},  // a gap in the family
      {tagPhaseID, 35, nullptr},
      {tagPhaseID, -1, nullptr},
      {tagCompressionAlgorithmID, 64, "ID_COMP_ALG_PKZIPCL"},
      {tagCompressionAlgorithmID, 2, nullptr},
      {tagCompressionStyleID, 2, "ID_COMP_STYLE_RECORDLEVEL"},
      {tagQuantityUnitsID, 16, "ID_QU_CELCIUS"},
      {tagSettingPhysicalConnection, 4, "ID_3ELMENT_WYE"},
      {tagXDTransformerTypeID, 2, "ID_XFORMER_TYPE_CT"},
      {tagChanTriggerTypeID, 28, "ID_CTT_RATE"},
      {tagTriggerMethodID, 1, "ID_TRIGGER_METH_CHANNEL"},
      // The same value under a parent without integer identifiers.
      {tagRecObservation, 1, nullptr},
  };
  for (const Case& c : kCases) {
    const char* name = Dictionary().LookupIntIdentifier(c.parent, c.value);
    if (c.name == nullptr) {
      // The name is streamed only when the check fails, that is, when it is not null.
      EXPECT_EQ(name, nullptr) << c.value << " " << name;
    } else {
      EXPECT_STREQ(name, c.name);
    }
  }
}

// The constructor does not sort this table, so the loop guards the written order on which the
// search by code depends.
TEST(TagDictionary, PhysicalTypesAscendAndLookUp) {
  const std::vector<PhysicalTypeRow>& rows = Dictionary().PhysicalTypes();
  for (size_t i = 1; i < rows.size(); ++i) {
    EXPECT_LT(rows[i - 1].code, rows[i].code);
  }
  EXPECT_STREQ(rows.front().name, "ID_PHYS_TYPE_BOOLEAN1");
  EXPECT_STREQ(rows.back().name, "ID_PHYS_TYPE_GUID");
  EXPECT_STREQ(Dictionary().LookupPhysicalType(50),
               "ID_PHYS_TYPE_TIMESTAMPPQDIF");
  EXPECT_STREQ(Dictionary().LookupPhysicalType(32),
               "ID_PHYS_TYPE_UNS_INTEGER4");
  for (int32_t code : {0, 4, 12, 44, 61, -1}) {
    EXPECT_EQ(Dictionary().LookupPhysicalType(code), nullptr) << code;
  }
}

TEST(TagDictionary, LooksUpGuidIdentifiers) {
  const std::vector<GuidIdentifierRow>& rows = Dictionary().GuidIdentifiers();
  for (size_t i = 1; i < rows.size(); ++i) {
    EXPECT_LT(CompareGuid(rows[i - 1].value, rows[i].value), 0);
  }
  EXPECT_STREQ(Dictionary().LookupGuidIdentifier(ID_QT_WAVEFORM),
               "ID_QT_WAVEFORM");
  EXPECT_STREQ(Dictionary().LookupGuidIdentifier(ID_SERIES_VALUE_TYPE_VAL),
               "ID_SERIES_VALUE_TYPE_VAL");
  // A tag is not a value of itself: tagQuantityTypeID is the parent of ID_QT_WAVEFORM but has no
  // row in this table.
  EXPECT_EQ(Dictionary().LookupGuidIdentifier(tagQuantityTypeID), nullptr);
  EXPECT_EQ(Dictionary().LookupGuidIdentifier(WithLastByte(ID_QT_WAVEFORM, 0)),
            nullptr);
  // A plain scan finds the row, so the check of its parent does not lean on the binary search.
  const GuidIdentifierRow* waveform = nullptr;
  for (const GuidIdentifierRow& row : rows) {
    if (row.value == ID_QT_WAVEFORM) waveform = &row;
  }
  ASSERT_NE(waveform, nullptr);
  EXPECT_EQ(waveform->parent, tagQuantityTypeID);
}

TEST(TagDictionary, GuidIdentifierRowsPerParent) {
  const FamilySize kFamilies[] = {
      {tagDataSourceTypeID, 5}, {tagInstrumentTypeID, 5},
      {tagQuantityTypeID, 13},  {tagDisturbanceCategoryID, 35},
      {tagValueTypeID, 35},     {tagQuantityCharacteristicID, 119},
      {tagVendorID, 32},        {tagEquipmentID, 107},
  };
  // The eight families add up to 5 + 5 + 13 + 35 + 35 + 119 + 32 + 107 = 351, the size of the
  // table.
  ExpectFamilySizes(Dictionary().GuidIdentifiers(), kFamilies);
}

TEST(TagDictionary, EveryGuidIdentifierRowIsFoundByValue) {
  // Starts from the rows as written, before sorting. If two of them shared a value, the lookup
  // could return only one of the names, and the other row would fail.
  const std::vector<GuidIdentifierRow> written = GuidIdentifierTableRows();
  ASSERT_EQ(written.size(), Dictionary().GuidIdentifiers().size());
  std::set<std::string> names;
  for (const GuidIdentifierRow& row : written) {
    EXPECT_STREQ(Dictionary().LookupGuidIdentifier(row.value), row.name)
        << FormatGuid(row.value);
    EXPECT_TRUE(names.insert(row.name).second) << row.name;
  }
}

TEST(TagDictionary, GuidIdentifiersHoldTheFormatsValues) {
  struct Case {
    const char* registry;
    const char* name;
    const GUID& parent;
  };
  // Values are given as text and parsed, so a wrong digit in a constant shows up here even though
  // the table and the other tests use that same constant.
  const Case kCases[] = {
      {"e6b51730-f747-11cf-9d89-0080c72e70a3", "ID_DS_TYPE_MEASURE",
       tagDataSourceTypeID},
      {"67f6af98-f753-11cf-9d89-0080c72e70a3", "ID_SERIES_VALUE_TYPE_MIN",
       tagValueTypeID},
      {"c690e862-f755-11cf-9d89-0080c72e70a3", "ID_SERIES_VALUE_TYPE_TIME",
       tagValueTypeID},
      {"a6b31ae5-b451-11d1-ae17-0060083a2628", "ID_QC_RMS",
       tagQuantityCharacteristicID},
      {"515bf320-71ca-11d4-a4b3-444553540000", "ID_QC_FLKR_PST",
       tagQuantityCharacteristicID},
      {"67f6af96-f753-11cf-9d89-0080c72e70a3",
       "ID_DISTURB_1159_WAVEDISTORT_NOISE", tagDisturbanceCategoryID},
      {"e2da5081-7fdb-11d3-9b39-0040052c2d28", "ID_VENDOR_SATEC", tagVendorID},
      {"f4380a60-6f1d-11d6-9cb3-0020e010453b", "ID_EQUIP_ELCOM_BK550",
       tagEquipmentID},
  };
  for (const Case& c : kCases) {
    GUID value;
    ASSERT_TRUE(ParseGuid(c.registry, &value)) << c.registry;
    const GuidIdentifierRow* found = nullptr;
    for (const GuidIdentifierRow& row : Dictionary().GuidIdentifiers()) {
      if (row.value == value) found = &row;
    }
    ASSERT_NE(found, nullptr) << c.name;
    EXPECT_STREQ(found->name, c.name);
    EXPECT_EQ(found->parent, c.parent) << c.name;
  }
}

// The format's list of GUID identifiers (parent tag, name, value, one row a
// line after a header line), when the shared copy is present.
TEST(TagDictionary, GuidIdentifiersMatchTheFormatsList) {
  const std::string path = std::string(CORVALT_SHARED_DIR) + "/identifiers.tsv";
  const auto list = testfile::ReadIdentifierList(path);
  // Without the list the test is reported as skipped, not as passed.
  if (!list) GTEST_SKIP() << path << " is not present";
  size_t rows = 0;
  for (const testfile::ListedIdentifier& listed : *list) {
    const std::string line =
        listed.parent + " " + listed.name + " " + listed.value;
    GUID value;
    ASSERT_TRUE(ParseGuid(listed.value, &value)) << line;
    const char* found = Dictionary().LookupGuidIdentifier(value);
    ASSERT_NE(found, nullptr) << line;
    // Here one side is a string, so the text is compared and not the address.
    EXPECT_EQ(found, listed.name) << line;
    for (const GuidIdentifierRow& row : Dictionary().GuidIdentifiers()) {
      if (row.value == value) {
        EXPECT_EQ(Dictionary().LookupTagName(row.parent), listed.parent)
            << line;
      }
    }
    ++rows;
  }
  // Each listed value was found above, so equal counts mean the table has no row beyond the list,
  // as long as the list gives no value twice.
  EXPECT_EQ(rows, Dictionary().GuidIdentifiers().size());
}

}  // namespace
}  // namespace corvalt
