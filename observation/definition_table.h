// DefinitionTable: the channel and series definitions of a data source
// record as flat rows, read in one pass over its tree and then shared by
// every observation that the record describes, so that describing and
// decoding the series of many observations finds no definition in the
// tree again. Each row holds exactly what the definition lookups of
// data_source_access.h give for its position, their result included.
#ifndef CORVALT_OBSERVATION_DEFINITION_TABLE_H_
#define CORVALT_OBSERVATION_DEFINITION_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "tags/guid.h"

namespace corvalt {

class CPQDIF_E_Collection;
class CPQDIF_R_General;

// GetChannelDefnInfo of one position: its outputs and its result.
struct ChannelDefnRow {
  bool described = false;
  std::string name;
  int phaseId = 0;
  GUID quantityType{};
  int quantityMeasured = 0;
  // Its series definitions: rows [firstSeries, firstSeries + seriesCount)
  // of the table's series.
  int32_t firstSeries = 0;
  int32_t seriesCount = 0;
};

// GetSeriesDefnInfo of one position.
struct SeriesDefnRow {
  bool present = false;  // a tagOneSeriesDefn collection at the position
  bool described = false;
  int quantityUnits = 0;
  GUID valueType{};
  GUID characteristic{};
  int storageMethod = 0;
};

class DefinitionTable {
 public:
  // Reads every definition of the record's tree (adding the empty
  // definitions collection when it has none, as every lookup does).
  explicit DefinitionTable(CPQDIF_R_General& dataSource);

  // The tree the rows were read from: they hold while it stays the
  // record's tree, which the reader never changes once loaded.
  const CPQDIF_E_Collection* Root() const { return root; }

  // Positions among the definitions collection's children.
  int ChannelCount() const { return int(channels.size()); }

  // As GetChannelDefnInfo; the name holds at least maxName bytes of the
  // stored one (all of it when shorter).
  bool ChannelInfo(int defnIdx, std::string& name, int& phaseId,
                   GUID& quantityType, int& quantityMeasured,
                   size_t maxName = std::string::npos) const;
  // As GetSeriesDefnInfo.
  bool SeriesInfo(int defnIdx, int seriesIdx, int& quantityUnits,
                  GUID& valueType, GUID& characteristic,
                  int& storageMethod) const;

 private:
  // The row of a position; null outside, and for a child that is no
  // tagOneChannelDefn collection.
  const ChannelDefnRow* Channel(int defnIdx) const;

  const CPQDIF_E_Collection* root = nullptr;
  std::vector<ChannelDefnRow> channels;
  // Whether each position holds a tagOneChannelDefn collection.
  std::vector<bool> present;
  std::vector<SeriesDefnRow> series;
};

// The tables of the data source records of one file, each built on its
// first use.
class DefinitionTables {
 public:
  const DefinitionTable& For(CPQDIF_R_General& dataSource);
  // Forgets every table; the records are about to go.
  void Clear() { tables.clear(); }

 private:
  std::unordered_map<const CPQDIF_R_General*, std::unique_ptr<DefinitionTable>>
      tables;
};

}  // namespace corvalt

#endif  // CORVALT_OBSERVATION_DEFINITION_TABLE_H_
