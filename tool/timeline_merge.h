// One timeline from many observations, of one file or of several: every
// value of the selected series placed at its absolute time (start time
// plus its channel's seconds, or its stored timestamp), all rows sorted by
// time, each row naming the file and observation it came from. Values of
// one observation at one time share a row; a column per distinct
// "channel/series [units]".
#ifndef CORVALT_TOOL_TIMELINE_MERGE_H_
#define CORVALT_TOOL_TIMELINE_MERGE_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/timestamp.h"
#include "tool/observation_data.h"
#include "tool/output_target.h"
#include "tool/time_format.h"

namespace corvalt {
namespace tool {

class Timeline {
 public:
  // Adds the channels (values loaded) of observation `number` of `file`.
  // A channel without a time series cannot be placed and is reported as a
  // warning.
  void Add(const std::string& file, int number, const ObservationView& view,
           const std::vector<ChannelData>& channels);

  bool Empty() const { return entries_.empty(); }
  // Sorts and writes the CSV.
  void WriteCsv(Epoch epoch, OutputTarget& target);

 private:
  struct Source {
    std::string file;
    int observation;
    TIMESTAMPPQDIF start;
  };
  struct Entry {
    double key;      // seconds since day 0, for sorting
    double time;     // seconds after the start, or fractional days
    int32_t source;  // index into sources_
    int32_t column;  // index into columns_
    double value;
    bool days;  // `time` is fractional days
  };
  int ColumnFor(const std::string& header);

  std::vector<Source> sources_;
  std::vector<std::string> columns_;
  std::map<std::string, int> columnIndex_;
  std::vector<Entry> entries_;
};

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_TIMELINE_MERGE_H_
