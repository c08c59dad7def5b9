// The units table: one row per units identifier, named as the dictionary
// names it, with the symbols that front ends write.
#include "tags/units_table.h"

#include <gtest/gtest.h>

#include <set>

#include "tags/identifier_name.h"
#include "tags/tag_dictionary.h"
#include "tags/tag_ids.h"

namespace corvalt {
namespace {

TEST(UnitsTable, IsTheDictionarysUnitsFamily) {
  std::set<int32_t> values;
  for (const UnitsRow& row : UnitsRows()) {
    EXPECT_TRUE(values.insert(row.value).second) << row.name;
    EXPECT_STREQ(TagDictionary::Instance().LookupIntIdentifier(
                     tagQuantityUnitsID, row.value),
                 row.name);
  }
  int dictionaryRows = 0;
  for (const IntIdentifierRow& row :
       TagDictionary::Instance().IntIdentifiers()) {
    if (row.parent == tagQuantityUnitsID) ++dictionaryRows;
  }
  EXPECT_EQ(dictionaryRows, int(UnitsRows().size()));
}

TEST(UnitsTable, GivesTheSymbolsOfTheElectricalUnits) {
  const struct {
    int32_t units;
    const char* symbol;
  } kCases[] = {
      {ID_QU_VOLTS, "V"},   {ID_QU_AMPS, "A"},     {ID_QU_HERTZ, "Hz"},
      {ID_QU_PERCENT, "%"}, {ID_QU_SECONDS, "s"},  {ID_QU_WATTS, "W"},
      {ID_QU_VARS, "var"},  {ID_QU_VA, "VA"},      {ID_QU_WATTHOURS, "Wh"},
      {ID_QU_NONE, ""},     {ID_QU_PERUNIT, "pu"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(UnitsSymbol(c.units), c.symbol) << c.units;
  }
  EXPECT_EQ(UnitsSymbol(4), "");  // no units identifier has the value 4
  EXPECT_EQ(FindUnits(4), nullptr);
  EXPECT_EQ(UnitsShort(ID_QU_VOLTS), "volts");
}

}  // namespace
}  // namespace corvalt
