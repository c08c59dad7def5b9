// The flat definition tables of data source records.
#include "observation/definition_table.h"

#include "elements/collection.h"
#include "elements/element_search.h"
#include "elements/vector.h"
#include "observation/body_access.h"
#include "observation/data_source_access.h"
#include "storage/record.h"
#include "tags/tag_ids.h"

namespace corvalt {

namespace {

// One series definition, read as GetSeriesDefnInfo reads it.
SeriesDefnRow ReadSeriesRow(const CPQDIF_E_Collection* defn) {
  SeriesDefnRow row;
  // These defaults are set before the null test because SeriesInfo passes null to obtain the
  // outputs of a position without a definition.
  row.valueType = ID_SERIES_VALUE_TYPE_VAL;
  row.storageMethod = ID_SERIES_METHOD_VALUES;
  if (defn == nullptr) return row;
  row.present = true;
  // The && chain stops at the first failed read, so the later fields keep their defaults. The
  // order must stay that of GetSeriesDefnInfo, or a damaged definition would give other values
  // here.
  row.described =
      ReadOptionalUns4(defn, tagQuantityUnitsID, row.quantityUnits) &&
      ReadOptionalGuid(defn, tagValueTypeID, row.valueType) &&
      ReadOptionalGuid(defn, tagQuantityCharacteristicID, row.characteristic) &&
      ReadOptionalUns4(defn, tagStorageMethodID, row.storageMethod);
  return row;
}

}  // namespace

DefinitionTable::DefinitionTable(CPQDIF_R_General& dataSource) {
  const CPQDIF_E_Collection* defns = GetChannelDefns(dataSource);
  root = dataSource.GetRoot();
  const int count = defns != nullptr ? defns->GetCount() : 0;
  channels.resize(size_t(count));
  present.resize(size_t(count));
  for (int d = 0; d < count; ++d) {
    ChannelDefnRow& row = channels[size_t(d)];
    const CPQDIF_E_Collection* defn = CollectionAt(defns, d, tagOneChannelDefn);
    // Kept apart from described: a definition with an unreadable field is still present, and its
    // series stay reachable.
    present[size_t(d)] = defn != nullptr;
    row.described = GetChannelDefnInfo(dataSource, d, row.name, row.phaseId,
                                       row.quantityType, row.quantityMeasured);
    const CPQDIF_E_Collection* list = FindCollection(defn, tagSeriesDefns);
    // Taken before this channel's rows are appended. Channels with 2, 0 and 3 series start at 0, 2
    // and 2, so series 1 of the third is row 3.
    row.firstSeries = int32_t(series.size());
    row.seriesCount = list != nullptr ? list->GetCount() : 0;
    for (int j = 0; j < row.seriesCount; ++j) {
      // A child that is no series definition still gets a row, which keeps seriesIdx equal to the
      // child's position.
      series.push_back(ReadSeriesRow(CollectionAt(list, j, tagOneSeriesDefn)));
    }
  }
}

const ChannelDefnRow* DefinitionTable::Channel(int defnIdx) const {
  // The range tests come first, since they guard the index into present.
  if (defnIdx < 0 || defnIdx >= ChannelCount() || !present[size_t(defnIdx)]) {
    return nullptr;
  }
  return &channels[size_t(defnIdx)];
}

bool DefinitionTable::ChannelInfo(int defnIdx, std::string& name, int& phaseId,
                                  GUID& quantityType, int& quantityMeasured,
                                  size_t maxName) const {
  const ChannelDefnRow* row = Channel(defnIdx);
  if (row == nullptr) {
    name.clear();
    phaseId = 0;
    quantityType = ID_QT_WAVEFORM;
    quantityMeasured = 0;
    return false;
  }
  // The row holds the whole name and the cut is made here: "Va" with maxName 1 gives "V".
  name.assign(row->name, 0, maxName);
  phaseId = row->phaseId;
  quantityType = row->quantityType;
  quantityMeasured = row->quantityMeasured;
  return row->described;
}

bool DefinitionTable::SeriesInfo(int defnIdx, int seriesIdx, int& quantityUnits,
                                 GUID& valueType, GUID& characteristic,
                                 int& storageMethod) const {
  const ChannelDefnRow* row = Channel(defnIdx);
  const bool inside =
      row != nullptr && seriesIdx >= 0 && seriesIdx < row->seriesCount;
  const SeriesDefnRow found = inside
                                  ? series[size_t(row->firstSeries + seriesIdx)]
                                  : ReadSeriesRow(nullptr);
  quantityUnits = found.quantityUnits;
  valueType = found.valueType;
  characteristic = found.characteristic;
  storageMethod = found.storageMethod;
  // The outputs are filled even when the result is false.
  return found.present && found.described;
}

const DefinitionTable& DefinitionTables::For(CPQDIF_R_General& dataSource) {
  // A record seen for the first time gets a null entry here, which the test below turns into a
  // table.
  std::unique_ptr<DefinitionTable>& table = tables[&dataSource];
  // A changed root means the rows describe a former tree. Replacing the table destroys the old
  // one, so references returned earlier for this record end here.
  if (table == nullptr || table->Root() != dataSource.GetRoot()) {
    table = std::make_unique<DefinitionTable>(dataSource);
  }
  return *table;
}

}  // namespace corvalt
