// The names under which every front end shows a series as a column: the
// channel's label among the observation's channels, the label of the
// series' value type, and the flat header "Va AVG [V]" that joins them
// with the units' symbol.
#ifndef CORVALT_MODEL_COLUMN_NAMES_H_
#define CORVALT_MODEL_COLUMN_NAMES_H_

#include <string>
#include <vector>

#include "reader/observation_reader.h"
#include "tags/guid.h"

namespace corvalt {
namespace model {

// What a channel's label is made of.
struct ChannelNaming {
  int index = 0;
  std::string name;  // the stored name; empty gives "channel N"
  bool hasGroup = false;
  int group = 0;
  // The characteristics of its value series, which say how a group is
  // named: "h2" for a harmonic group, "ih2" for an interharmonic group,
  // "group 2" otherwise.
  std::vector<GUID> characteristics;
};

// The label of every channel of an observation, in the order given:
// the name, with the group where channels share a name ("Va HD h2") and
// the index where they share the group as well ("Va #3").
std::vector<std::string> ChannelLabels(
    const std::vector<ChannelNaming>& channels);

// The labels of the observation's channels, from their descriptions.
// With cutNames, a name longer than a line is cut first (CutText), as the
// tool's tables and headers show it.
std::vector<std::string> ChannelLabels(reader::ObservationReader& observation,
                                       bool cutNames = false);

// The label of a value type: the dictionary's name without its family
// prefix ("AVG", "MIN", "VAL"); for the generic VAL with a name of the
// writer's own, that name in upper case; the GUID text for a value type
// the dictionary does not know.
std::string ValueTypeLabel(const GUID& valueType,
                           const std::string& writerName);

// The label of a series without a definition, in place of its value
// type: "SERIES_2".
std::string UndescribedSeriesLabel(int series);

// "Va AVG [V]": the channel label, the value type label (blanks as "_",
// so that the value type is the last word before the units) and the
// units' symbol in brackets; "[units N]" for units the table does not
// know, no brackets for units without a symbol (none, samples).
std::string ColumnName(const std::string& channel, const std::string& valueType,
                       int units);

}  // namespace model
}  // namespace corvalt

#endif  // CORVALT_MODEL_COLUMN_NAMES_H_
