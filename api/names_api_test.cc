// pqdif_identifier_name: the dictionary's name of every identifier value,
// by the tag's name and the value's text, and no name for anything else.
#include <gtest/gtest.h>

#include <string>

#include "api/corvalt.h"
#include "tags/tag_dictionary.h"
#include "testing/identifier_list.h"

namespace corvalt {
namespace {

const TagDictionary& Dictionary() { return TagDictionary::Instance(); }

struct Named {
  int result;
  std::string name;
};
// The buffer starts as "untouched", so a call that returns 0 without writing leaves that word in
// Named.name. The tests below rely on it to tell an unwritten buffer from a written one.
Named NameOf(const std::string& tag, const std::string& value) {
  char name[128] = "untouched";
  const int result =
      pqdif_identifier_name(tag.c_str(), value.c_str(), name, sizeof name);
  return Named{result, name};
}

TEST(IdentifierName, NamesEveryRowOfTheDictionary) {
  for (const IntIdentifierRow& row : Dictionary().IntIdentifiers()) {
    const std::string tag = Dictionary().LookupTagName(row.parent);
    // Integer values are passed as decimal text and GUID values, in the second loop, as FormatGuid
    // text: the exported function takes both kinds through the same string parameter.
    const Named named = NameOf(tag, std::to_string(row.value));
    EXPECT_EQ(named.result, 1) << tag << " " << row.value;
    EXPECT_EQ(named.name, row.name);
  }
  for (const GuidIdentifierRow& row : Dictionary().GuidIdentifiers()) {
    const std::string tag = Dictionary().LookupTagName(row.parent);
    const Named named = NameOf(tag, FormatGuid(row.value));
    EXPECT_EQ(named.result, 1) << tag << " " << FormatGuid(row.value);
    EXPECT_EQ(named.name, row.name);
  }
}

// The format's list of GUID identifiers, when the shared copy is present.
TEST(IdentifierName, NamesEveryGuidIdentifierOfTheFormatsList) {
  const std::string path = std::string(CORVALT_SHARED_DIR) + "/identifiers.tsv";
  const auto list = testfile::ReadIdentifierList(path);
  if (!list) GTEST_SKIP() << path << " is not present";
  for (const testfile::ListedIdentifier& listed : *list) {
    const Named named = NameOf(listed.parent, listed.value);
    EXPECT_EQ(named.result, 1) << listed.parent << " " << listed.value;
    EXPECT_EQ(named.name, listed.name);
  }
  // The loop would also pass on a shortened list, so the number of entries is pinned too.
  EXPECT_EQ(list->size(), 351u);
}

TEST(IdentifierName, NamesNoUnknownValueAndWritesNothing) {
  const struct {
    const char* tag;
    const char* value;
  } kUnnamed[] = {
      {"tagPhaseID", "99999"},
      {"tagQuantityUnitsID", "-1"},
      {"tagValueTypeID", "0a1b2c3d-0001-0002-0304-05060708090a"},
      {"tagValueTypeID", "67f6af80-f753-11cf-9d89-0080c72e70a3"},
      {"tagPhaseID", "AN"},
      {"tagNoSuchTag", "1"},
  };
  // The table mixes numbers, GUID text, a word in place of a number and an unknown tag name. A
  // result of 0 must leave the buffer as it was.
  for (const auto& c : kUnnamed) {
    const Named named = NameOf(c.tag, c.value);
    EXPECT_EQ(named.result, 0) << c.tag << " " << c.value;
    EXPECT_EQ(named.name, "untouched");
  }
  // Null arguments are refused before the lookup starts, and the name buffer keeps its text.
  char name[8] = "kept";
  EXPECT_EQ(pqdif_identifier_name(nullptr, "1", name, sizeof name), 0);
  EXPECT_EQ(pqdif_identifier_name("tagPhaseID", nullptr, name, sizeof name), 0);
  EXPECT_STREQ(name, "kept");
}

TEST(IdentifierName, WritesTheNameByTheTextRule) {
  // Eight bytes hold seven characters and the terminator, so the name arrives cut to "ID_QU_V" and
  // the call still returns 1.
  char name[8] = "kept";
  EXPECT_EQ(pqdif_identifier_name("tagQuantityUnitsID", "6", name, sizeof name),
            1);
  EXPECT_STREQ(name, "ID_QU_V");
  // The result says whether a name was found, not whether it was written: with no buffer, or with
  // size 0, it is still 1.
  EXPECT_EQ(pqdif_identifier_name("tagQuantityUnitsID", "6", nullptr, 0), 1);
  char kept[4] = "abc";
  EXPECT_EQ(pqdif_identifier_name("tagQuantityUnitsID", "6", kept, 0), 1);
  EXPECT_STREQ(kept, "abc");
}

}  // namespace
}  // namespace corvalt
