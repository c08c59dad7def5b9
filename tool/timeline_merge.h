// One timeline from many observations, of one file or of several: the
// selected series placed by the reader's timeline, written as CSV with a
// row per time and a column per "channel VALUE_TYPE [units]" that has a
// place on it. Gaps stay empty.
#ifndef CORVALT_TOOL_TIMELINE_MERGE_H_
#define CORVALT_TOOL_TIMELINE_MERGE_H_

#include <string>
#include <vector>

#include "model/timeline.h"
#include "tool/output_target.h"
#include "tool/time_format.h"
#include "tool/views/observation_data.h"

namespace corvalt {
namespace tool {

class Timeline {
 public:
  // Places the selected channels' value series (described, values not
  // needed) of observation `number` of `file`; what cannot be placed is
  // reported as a warning naming the file.
  void Add(const std::string& file, int number, ObservationReader* obs,
           const std::vector<ChannelData>& channels);

  // Sorts and writes the CSV: "time [iso 8601]", then the columns in the
  // order they first appeared.
  void WriteCsv(Epoch epoch, OutputTarget& target);

 private:
  model::Timeline timeline_;
};

}  // namespace tool
}  // namespace corvalt

#endif  // CORVALT_TOOL_TIMELINE_MERGE_H_
