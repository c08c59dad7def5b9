// Tests of the flat definition tables: every row gives what the tree
// lookups give, for sound, partial and damaged definitions, and a table is
// shared and rebuilt only for a new tree.
#include "observation/definition_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "elements/collection.h"
#include "observation/data_source_access.h"
#include "storage/record.h"
#include "tags/tag_ids.h"
#include "testing/file_builder.h"

namespace corvalt {
namespace {

namespace tf = testfile;

// A data source whose definitions hold every case the lookups tell apart:
// complete, with a wrongly typed phase, with a wrongly typed quantity type,
// without series definitions, with a wrongly typed series field, and a child
// that is no channel definition.
std::unique_ptr<CPQDIF_R_General> DataSourceRecord() {
  tf::DataSource source;
  tf::ChannelDefn full;
  full.name = std::string("Va");
  full.series = {tf::SeriesDefn{}, tf::SeriesDefn{}};
  full.series[1].storageMethod = uint32_t(ID_SERIES_METHOD_INCREMENT);
  full.series[1].characteristic = ID_QT_WAVEFORM;
  tf::ChannelDefn noPhase = full;
  noPhase.phaseId.reset();
  noPhase.extra.push_back(tf::Scalar(tagPhaseID, tf::Int4(1)));
  noPhase.name = std::string("bad phase");
  tf::ChannelDefn badType = full;
  badType.quantityType.reset();
  badType.extra.push_back(tf::Scalar(tagQuantityTypeID, tf::Uns4(3)));
  tf::ChannelDefn noSeries = full;
  noSeries.series.clear();
  tf::ChannelDefn badSeries = full;
  badSeries.series[0].quantityUnits.reset();
  badSeries.series[0].extra.push_back(
      tf::Scalar(tagQuantityUnitsID, tf::Int4(2)));
  source.channels = {full, noPhase, badType, noSeries, badSeries};
  tf::Record record = tf::DataSourceRecord(source);
  auto general = std::make_unique<CPQDIF_R_General>();
  general->SetTag(tagRecDataSource);
  general->SetRoot(tf::BuildTree(record).release());
  // A scalar among the definitions: a position that is no definition.
  CPQDIF_E_Collection* defns = GetChannelDefns(*general);
  auto* stray = new CPQDIF_E_Collection();
  stray->SetTag(tagOneSeriesDefn);
  defns->Add(stray);
  return general;
}

TEST(DefinitionTable, EveryRowIsWhatTheTreeLookupsGive) {
  std::unique_ptr<CPQDIF_R_General> record = DataSourceRecord();
  const DefinitionTable table(*record);
  ASSERT_EQ(table.ChannelCount(), 6);
  // The cases differ: a complete definition, one with a wrong phase.
  std::string name;
  int phase = 0, measured = 0, units = 0, method = 0;
  GUID type{}, value{}, charact{};
  EXPECT_TRUE(table.ChannelInfo(0, name, phase, type, measured));
  EXPECT_FALSE(table.ChannelInfo(1, name, phase, type, measured));
  EXPECT_EQ(name, "bad phase");
  EXPECT_TRUE(table.SeriesInfo(0, 1, units, value, charact, method));
  EXPECT_EQ(method, ID_SERIES_METHOD_INCREMENT);
  for (int d = -1; d <= table.ChannelCount(); ++d) {
    std::string name, tableName;
    int phase = 7, tablePhase = 7, measured = 7, tableMeasured = 7;
    GUID type{}, tableType{};
    const bool tree =
        GetChannelDefnInfo(*record, d, name, phase, type, measured);
    EXPECT_EQ(
        table.ChannelInfo(d, tableName, tablePhase, tableType, tableMeasured),
        tree)
        << d;
    EXPECT_EQ(tableName, name) << d;
    EXPECT_EQ(tablePhase, phase) << d;
    EXPECT_EQ(tableType, type) << d;
    EXPECT_EQ(tableMeasured, measured) << d;
    for (int j = -1; j <= 2; ++j) {
      int units = 9, tableUnits = 9, method = 9, tableMethod = 9;
      GUID value{}, tableValue{}, charact{}, tableCharact{};
      const bool treeSeries =
          GetSeriesDefnInfo(*record, d, j, units, value, charact, method);
      EXPECT_EQ(table.SeriesInfo(d, j, tableUnits, tableValue, tableCharact,
                                 tableMethod),
                treeSeries)
          << d << " " << j;
      EXPECT_EQ(tableUnits, units) << d << " " << j;
      EXPECT_EQ(tableValue, value) << d << " " << j;
      EXPECT_EQ(tableCharact, charact) << d << " " << j;
      EXPECT_EQ(tableMethod, method) << d << " " << j;
    }
  }
}

TEST(DefinitionTable, NamesHoldAtLeastWhatIsAskedFor) {
  std::unique_ptr<CPQDIF_R_General> record = DataSourceRecord();
  const DefinitionTable table(*record);
  std::string name;
  int phase = 0, measured = 0;
  GUID type{};
  ASSERT_TRUE(table.ChannelInfo(0, name, phase, type, measured, 1));
  EXPECT_EQ(name, "V");
  ASSERT_TRUE(table.ChannelInfo(0, name, phase, type, measured, 0));
  EXPECT_EQ(name, "");
}

TEST(DefinitionTable, ARecordWithoutDefinitionsGainsTheEmptyCollection) {
  CPQDIF_R_General record;
  record.SetRoot(new CPQDIF_E_Collection());
  const DefinitionTable table(record);
  EXPECT_EQ(table.ChannelCount(), 0);
  EXPECT_NE(record.GetRoot()->Find(tagChannelDefns, kElementCollection),
            nullptr);
}

TEST(DefinitionTables, OneTablePerTreeOfARecord) {
  std::unique_ptr<CPQDIF_R_General> record = DataSourceRecord();
  DefinitionTables tables;
  const DefinitionTable* first = &tables.For(*record);
  EXPECT_EQ(&tables.For(*record), first);
  EXPECT_EQ(first->Root(), record->GetRoot());
  record->SetRoot(new CPQDIF_E_Collection());
  const DefinitionTable& rebuilt = tables.For(*record);
  EXPECT_EQ(rebuilt.Root(), record->GetRoot());
  EXPECT_EQ(rebuilt.ChannelCount(), 0);
}

}  // namespace
}  // namespace corvalt
